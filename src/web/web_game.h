#pragma once
// web_game.h: the game on a browser page: one frame per animation frame on the page's canvas,
// sized to the window and the device's pixels, the saved state kept in the browser's storage.
#include <array>
#include <memory>
#include <string>

#include "app/game.h"
#include "input/desktop_input.h"
#include "render/framebuffer.h"
#include "render/gl_context.h"
#include "view/frame_view.h"
#include "web/idb_storage.h"
#include "web/storage_sync.h"

namespace cm {

namespace render {
class SceneRenderer;
class UiRenderer;
}  // namespace render

namespace web {

class WebGame : public WorldObserver {
public:
    // The picture's quality, chosen by the device (the page's "?quality=low|high" overrides):
    // low on a software or small GPU, a small screen or few cores, where the sun casts no shadows.
    enum class Quality { Low, High };

    // The screen the game lays out: 720 pixels high, as wide as the window's shape.
    static constexpr int kScreenHeight = 720;

    WebGame();
    ~WebGame() override;

    // The content and the saved state from the page's file system; false with error set.
    bool open(const std::string& content_dir, const std::string& save_path, std::string& error);
    // One animation frame: the events, a step of the world, the picture.
    void frame();

    SavedState& saved() { return game_.world().store(); }

    // For the page's tests: a REF's value as text (empty with the error when it names nothing),
    // an object's centre on the canvas in CSS pixels ("x,y"; empty when it has none), the scene.
    const std::string& read(const std::string& ref);
    const std::string& centre(const std::string& path);
    int scene() { return game_.world().active_scene(); }
    Quality quality() const { return quality_; }
    void load_scene(int index) { game_.world().load_scene(index); }
    // The median of the last kTimedFrames frames' CPU time in ms: the world's step, and the whole
    // frame (events, step, capture, draw submission); "step,frame".
    const std::string& frame_times();
    // Every landed write has been copied to the browser's storage.
    bool synced() const { return sync_ && sync_->settled(); }

    void on_store(std::string_view key, StoredType type, std::string_view value) override;

private:
    // Follows the canvas's size on the page; the screen keeps its height.
    void fit_canvas();
    void poll();
    void draw();

    Game game_;
    render::GlContext gl_;
    render::Framebuffer target_;
    std::unique_ptr<render::SceneRenderer> scene_;
    std::unique_ptr<render::UiRenderer> ui_;
    std::unique_ptr<DesktopInput> input_;
    IdbStorage storage_;
    std::unique_ptr<StorageSync> sync_;
    view::FrameView view_;
    Quality quality_ = Quality::High;
    double last_ms_ = 0;
    int canvas_w_ = 0, canvas_h_ = 0;
    double css_h_ = 1;
    std::string hook_text_;
    static constexpr int kTimedFrames = 240;
    std::array<float, kTimedFrames> step_ms_{}, frame_ms_{};
    int timed_ = 0;
};

}  // namespace web
}  // namespace cm
