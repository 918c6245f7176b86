/*
 * Runs a private ImGui context once per render: input and screen size go in, the panel and the
 * subscribers' buttons are drawn, and the triangles come out in list_ for the renderer to fetch as
 * its overlay. ImGui's frame is started lazily by startFrame(), from the open panel or the first
 * button, and framed_ tells render() whether there is anything to finish and convert. drawing_ is
 * set just while onDraw runs, which is when button() may be used.
 */
#include "platform/render/DevPanel.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"

namespace platform::render {
// The font texture is left to the renderer, which frees its textures when it goes (and may go
// before the panel).
struct DevPanel::Impl {
    ImGuiContext* context = ImGui::CreateContext();
    // Set once the font atlas has been uploaded, so that later renders don't create the texture
    // again.
    bool fontGiven = false;
    ~Impl() { ImGui::DestroyContext(context); }
};

DevPanel::DevPanel() : impl_(std::make_unique<Impl>()) {
    // CreateContext() makes a new context current only if there was none, so with a second context
    // around the settings below would land in the other one.
    ImGui::SetCurrentContext(impl_->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written next to the game
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
DevPanel::~DevPanel() = default;

DevPanel* DevPanel::find(World& world) {
    return world.service<DevPanel>();
}

// The font atlas goes to the renderer the first time there is one.
void DevPanel::render(World& world) {
    // ImGui works on one global current context, which other code may have changed since the last
    // render.
    ImGui::SetCurrentContext(impl_->context);
    ImGuiIO& io = ImGui::GetIO();
    Renderer* renderer = world.service<Renderer>();
    if (renderer && !impl_->fontGiven) {
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        const TextureId font = renderer->createTexture(w, h, pixels);
        impl_->fontGiven = true;
        // ImGui carries the texture id as an opaque value in its draw commands, and
        // convertDrawData() casts it back.
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(uintptr_t(font)));
        // Registered once: the source hands out the address of list_, which stays the same while
        // render() refills its contents.
        renderer->setOverlaySource([this] { return &list_; });
    }
    if (!io.Fonts->IsBuilt()) io.Fonts->Build();  // headless: no renderer asked for it
    const Screen& screen = Screen::of(world);
    io.DisplaySize = ImVec2(float(screen.width), float(screen.height));
    // ImGui wants a time step above zero, so a frame of no length counts as 0.0001 s. Unscaled
    // time keeps the panel working when the time scale is 0.
    io.DeltaTime = std::max(1e-4f, world.time().unscaledDeltaTime);
    if (const Input* input = world.service<Input>()) {
        // Read before visible_ is tested below, so the panel opens or closes in the very frame of
        // the key press.
        if (input->keyDown(Key::F1)) visible_ = !visible_;
        io.MousePos = ImVec2(input->pointerPosition().x, input->pointerPosition().y);
        io.MouseDown[0] = input->pointerHeld();
    }
    // The interface's frame starts with the panel or with the first button asked for: most
    // frames, closed and with no button shown, need none.
    framed_ = false;
    if (visible_) {
        startFrame();
        drawPanel(world);
    }
    drawing_ = true;
    onDraw.invoke();
    drawing_ = false;
    if (framed_) {
        ImGui::Render();
        convertDrawData();
    } else {
        // Without this the triangles of the last drawn frame would stay on screen after the panel
        // closes.
        list_.clear();
    }
}

void DevPanel::startFrame() {
    // Both the panel and each button call this, and ImGui doesn't allow a second NewFrame() before
    // the first frame has ended.
    if (framed_) return;
    ImGui::NewFrame();
    framed_ = true;
}

void DevPanel::drawPanel(World& world) {
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    // ImGui clears visible_ when the window's close button is clicked, which hides the panel from
    // the next render on. End() below must run whatever Begin() returns.
    ImGui::Begin("Developer", &visible_, ImGuiWindowFlags_AlwaysAutoResize);
    const Time& time = world.time();
    ImGui::Text("Frame %.2f ms (%.0f fps)", time.unscaledDeltaTime * 1000.0f,
                time.unscaledDeltaTime > 0 ? 1.0f / time.unscaledDeltaTime : 0.0f);
    QualitySettings& quality = QualitySettings::of(world);
    int level = quality.level();
    // The slider edits a local copy, and setLevel() runs only when the user changed it. With 3
    // levels it goes from 0 to 2.
    if (ImGui::SliderInt("Quality", &level, 0, quality.levelCount() - 1)) quality.setLevel(level);
    ImGui::SliderFloat("Time scale", &world.time().timeScale, 0.0f, 2.0f);
    int objects = 0, active = 0;
    world.forEachObject([&](GameObject& o) {
        ++objects;
        active += o.activeInHierarchy() ? 1 : 0;
    });
    ImGui::Text("Objects %d (%d active)", objects, active);
    if (const Renderer* r = world.service<Renderer>())
        ImGui::Text("Batches %d, instances %d, particles %d", r->stats().batches,
                    r->stats().instances, r->stats().particles);
    ImGui::End();
}

bool DevPanel::button(UiRect rect, std::string_view label) {
    if (!drawing_) {
        logf("DevPanel::button \"{}\" outside the debug interface's drawing", label);
        return false;
    }
    startFrame();
    // ImGui takes null-terminated strings, which a string_view doesn't promise.
    const std::string text(label);
    ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y));
    ImGui::SetNextWindowSize(ImVec2(rect.width, rect.height));
    // Without padding the button fills its window exactly. The style is read by Begin(), so it has
    // to be pushed before, and popped again to leave other windows alone.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    // Each button sits in an invisible window of its own, named after its label: "Grayscale" gives
    // "##button Grayscale". Two buttons of one label in the same frame would share a window, so
    // labels should differ.
    ImGui::Begin(("##button " + text).c_str(), nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    const bool pressed = ImGui::Button(text.c_str(), ImVec2(rect.width, rect.height));
    ImGui::End();
    ImGui::PopStyleVar();
    return pressed;
}

// ImGui's lists become one draw list in the interface's own format.
void DevPanel::convertDrawData() {
    list_.clear();
    const ImDrawData* data = ImGui::GetDrawData();
    if (!data) return;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* cmds = data->CmdLists[n];
        // Each ImGui list numbers its vertices from its own start. If the first list added 100
        // vertices, index 3 of the second becomes 103 (plus the command's own vertex offset).
        const auto base = uint32_t(list_.vertices.size());
        for (const ImDrawVert& v : cmds->VtxBuffer) {
            const ImVec4 c = ImGui::ColorConvertU32ToFloat4(v.col);
            list_.vertices.push_back({{v.pos.x, v.pos.y}, {v.uv.x, v.uv.y}, {c.x, c.y, c.z, c.w}});
        }
        for (const ImDrawCmd& cmd : cmds->CmdBuffer) {
            // Such commands ask for a function call and carry no triangles to convert.
            if (cmd.UserCallback) continue;
            const auto first = uint32_t(list_.indices.size());
            for (unsigned i = 0; i < cmd.ElemCount; ++i)
                list_.indices.push_back(base + cmd.VtxOffset +
                                        cmds->IdxBuffer[int(cmd.IdxOffset + i)]);
            // ImGui gives two corners, the interface a corner and a size: (10, 20, 110, 70)
            // becomes 100 by 50 at (10, 20).
            const UiRect clip{cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z - cmd.ClipRect.x,
                              cmd.ClipRect.w - cmd.ClipRect.y};
            list_.batches.push_back(
                {TextureId(uintptr_t(cmd.TextureId)), false, clip, first, cmd.ElemCount});
        }
    }
}

}  // namespace platform::render
