#pragma once
// UI text with SDL_ttf: each distinct text is rendered once (white, tinted when
// drawn) and kept as a texture while it is shown; each face is opened once and resized.
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace pourly {

enum class FontFace { Regular, Bold };
enum class TextAlign { Left, Center, Right };

class SdlTextCache {
 public:
  struct Rendered {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    int lastUsed = 0;
  };

  // Fonts from fonts-dejavu-core.
  static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  explicit SdlTextCache(SDL_Renderer* renderer);
  ~SdlTextCache();
  SdlTextCache(const SdlTextCache&) = delete;
  SdlTextCache& operator=(const SdlTextCache&) = delete;

  // `text` at `pixelSize`, one line per "\n", made smaller (down to half size)
  // until it fits in maxWidth x maxHeight (0: no limit); lines are aligned to
  // each other by `align`. Null for empty text or when no font can be opened.
  const Rendered* Get(const std::string& text, int pixelSize, int maxWidth, int maxHeight,
                      TextAlign align = TextAlign::Center, FontFace face = FontFace::Bold);

  void NextFrame();
  size_t size() const { return texts_.size(); }
  int renders() const { return renders_; }

 private:
  TTF_Font* Font(FontFace face, int pixelSize);
  int FittingSize(const std::string& text, int pixelSize, int maxWidth, int maxHeight,
                  FontFace face);

  using Key = std::tuple<std::string, int, int, int, int, int>;
  SDL_Renderer* renderer_;
  bool ttfReady_ = false;
  bool reportedFontError_ = false;
  // By FontFace, with the pixel size each is set to now.
  std::array<TTF_Font*, 2> fonts_{};
  std::array<int, 2> sizes_{};
  std::map<Key, Rendered> texts_;
  int frame_ = 0;
  int renders_ = 0;
};

}  // namespace pourly
