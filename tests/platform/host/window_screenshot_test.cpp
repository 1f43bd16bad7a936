// The real program in a real (virtual) display: `pourly --screenshot` under
// xvfb-run with SDL's software renderer, and the picture checked against
// where the sandbox level puts its glass and its pen gauge.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/game_hooks.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/host/game_session.h"
#include "platform/host/replay.h"
#include "platform/render/camera.h"
#include "platform/render/sdl_screen_view.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui_element.h"
#include "support/temp_dir.h"

namespace pourly {
namespace {

constexpr int kFramesAfterReplay = 30;

struct Rgb {
  int r, g, b;
  bool Near(Rgb o, int tolerance) const {
    return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b) <= tolerance;
  }
};

class Picture {
 public:
  explicit Picture(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return;
    surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
  }
  ~Picture() { SDL_FreeSurface(surface_); }
  bool ok() const { return surface_ != nullptr; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  Rgb At(int x, int y) const {
    auto px = static_cast<const Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x];
    return {int(px >> 16 & 255), int(px >> 8 & 255), int(px & 255)};
  }
  // How many pixels inside the box are near the colour.
  int Count(Vec2 min, Vec2 max, Rgb colour, int tolerance) const {
    int n = 0;
    for (int y = std::max(0, int(min.y)); y < std::min(height(), int(max.y)); ++y)
      for (int x = std::max(0, int(min.x)); x < std::min(width(), int(max.x)); ++x)
        n += At(x, y).Near(colour, tolerance);
    return n;
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

bool HaveXvfb() {
  return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

std::filesystem::path Temp(const std::string& name) {
  auto dir = ProcessTempDir() / "screenshot";
  std::filesystem::create_directories(dir);
  return dir / name;
}

// Runs the real program under Xvfb; returns the picture's file.
std::filesystem::path Screenshot(const std::string& name, const std::string& args) {
  auto shot = Temp(name + ".png");
  std::filesystem::remove(shot);
  // The X libraries keep some memory to the end; only the game's own leaks matter here.
  std::string cmd =
      "xvfb-run -a -s '-screen 0 800x1000x24' env SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "
      "ASAN_OPTIONS=detect_leaks=0 " +
      std::string(POURLY_BINARY_DIR) + "/pourly --scene sandbox " + args + " --screenshot " +
      shot.string() + " --data-dir " + Temp("data").string() + " >" + Temp(name + ".log").string() +
      " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd << "\nsee " << Temp(name + ".log");
  return shot;
}

// Where the glass face and the pen gauge are after the same frames, from a run
// without a window (the window host steps the same fixed frames).
struct Layout {
  Vec2 glassTopLeft, glassSize, gaugeMin, gaugeMax;
  Vec2 InGlass(float u, float v) const {
    return glassTopLeft + Vec2{glassSize.x * u, glassSize.y * v};
  }
};

Layout Expected(int frames, const ScreenView& view) {
  Log::SetEcho(false);
  HostOptions options;
  options.scene = "sandbox";
  options.dataDir = Temp("layout-data");
  GameHooks hooks = PourlyGameHooks();
  GameSession session(options, hooks);
  Engine& engine = session.engine();
  engine.input().screenWidth = view.screenWidth;
  engine.input().screenHeight = view.screenHeight;
  session.LoadFirstScene();
  for (int f = 0; f < frames; ++f) engine.Frame(1.0 / 60.0);
  auto* face = engine.FindWithTag("GlassParent")->GetComponentInChildren<SpriteRenderer>();
  auto corners = face->worldCorners();
  auto out = [&](Vec2 world) {
    return view.ToOutput(Camera::main()->WorldToScreenPoint(Vec3{world.x, world.y, 0}));
  };
  Layout e;
  e.glassTopLeft = out(corners.topLeft);
  e.glassSize = out(corners.bottomRight) - e.glassTopLeft;
  UiRect gauge = GameObject::Find("PenCapacity")->GetComponent<UiElement>()->screenRect();
  e.gaugeMin = view.ToOutput(gauge.min);
  e.gaugeMax = view.ToOutput(gauge.max);
  Log::SetEcho(true);
  return e;
}

const Rgb kNavy{43, 58, 85}, kGaugeBlue{63, 169, 245}, kWater{47, 155, 234};

TEST(WindowScreenshotTest, TheSandboxGlassAndPenGaugeAreWhereTheLevelPutsThem) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
  Picture picture(Screenshot("sandbox", "--frames 2"));
  ASSERT_TRUE(picture.ok());
  ASSERT_EQ(picture.width(), 540);
  ASSERT_EQ(picture.height(), 960);
  // Not blank: the sky, the art and the UI give the picture many colours.
  std::set<uint32_t> colours;
  for (int y = 0; y < 960; y += 7)
    for (int x = 0; x < 540; x += 7) {
      Rgb c = picture.At(x, y);
      colours.insert(uint32_t(c.r / 8) << 10 | uint32_t(c.g / 8) << 5 | uint32_t(c.b / 8));
    }
  EXPECT_GT(colours.size(), 40u);

  Layout e = Expected(2, ScreenView::Fit(540, 960, 540, 960));
  auto near = [&](Vec2 p, Rgb colour, int tolerance) {
    return picture.Count(p - Vec2{2, 2}, p + Vec2{3, 3}, colour, tolerance) > 0;
  };
  // The face's eyes and the glass's outer walls (anchor points of the art), the pane between them.
  EXPECT_TRUE(near(e.InGlass(0.38f, 0.51f), kNavy, 40)) << "left eye";
  EXPECT_TRUE(near(e.InGlass(0.62f, 0.51f), kNavy, 40)) << "right eye";
  EXPECT_TRUE(near(e.InGlass(0.095f, 0.09f), kNavy, 30)) << "left wall";
  EXPECT_TRUE(near(e.InGlass(0.905f, 0.09f), kNavy, 30)) << "right wall";
  EXPECT_FALSE(near(e.InGlass(0.5f, 0.3f), kNavy, 120)) << "the pane is see-through";
  // The pen gauge is full at the start: one run of blue ink along its middle row.
  int row = int((e.gaugeMin.y + e.gaugeMax.y) / 2);
  float inset = (e.gaugeMax.y - e.gaugeMin.y);
  int blue = picture.Count({e.gaugeMin.x + inset, float(row)},
                           {e.gaugeMax.x - inset, float(row + 1)}, kGaugeBlue, 60);
  EXPECT_GT(blue, int((e.gaugeMax.x - e.gaugeMin.x - 2 * inset) * 0.8f));
  EXPECT_TRUE(near({e.gaugeMin.x + 1, float(row)}, kNavy, 60)) << "gauge outline";
}

TEST(WindowScreenshotTest, TheReplayedPourIsDrawn) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
  auto replay = std::filesystem::path(POURLY_ASSETS_DIR) / "solutions" / "sandbox.json";
  Picture picture(Screenshot("pour", "--replay " + replay.string() + " --frames 90"));
  ASSERT_TRUE(picture.ok());
  // Hundreds of drops by now, each a dozen pixels of water blue.
  EXPECT_GT(picture.Count({0, 0}, {540, 960}, kWater, 50), 3000);
}

}  // namespace
}  // namespace pourly
