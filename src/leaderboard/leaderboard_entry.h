#pragma once
// One row of the leaderboard panel: the player's name and the score. The panel's row template
// carries it, and so does every row copied from the template.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace pourly {

template <class T>
class Describer;

class LeaderboardEntry : public Behaviour {
 public:
  static void Describe(Describer<LeaderboardEntry>& d);

  Ref<Text> pname;
  Ref<Text> pscore;
  // Optional: the row's place on the list, counted from 1.
  Ref<Text> prank;

  // Throws std::logic_error when a label is missing, so the panel's guard reports the scene.
  void init(const std::string& name, double score);
  void SetRank(int place);

  // The score in its shortest decimal form: 42, not 42.0; -3 with its sign.
  static std::string ScoreText(double score);
};

}  // namespace pourly
