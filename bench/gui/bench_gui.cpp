// A panel of 100 widgets (40 float sliders, 20 int sliders, 20 checkboxes, 10 colour editors,
// 5 text fields, 5 buttons) a frame, with the pointer moving over it:
//   Ours/<back end>: ofGui::begin, drawParameters and end, drawn through the runtime's renderer;
//   ImGuiGL3:        the same ImGui calls on the same values, drawn by ImGui's own GL3 back end,
//                    in the same 3.3 core context as Ours/Programmable.
// Main-thread CPU time per frame, each frame finished with glFinish, so the driver's share is in
// both; the runtime's frame without the panel beside them. Then the runtime side's heap allocations per
// steady frame (operator new: ImGui's own allocations go through malloc and are its own).
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_stdlib.h>

// NOTE: Debian's libimgui ships the back ends compiled in; their headers sit under backends/.
#include <backends/imgui_impl_opengl3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ofAllocationCounter.h"
#include "ofAppRunner.h"
#include "ofBenchRatio.h"
#include "ofBenchWindow.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGLRenderer.h"
#include "ofGui.h"
#include "ofMainLoop.h"

namespace {

// Tall enough for the whole panel, so neither side culls widgets below the window.
constexpr int width = 640;
constexpr int height = 2400;

struct Parameters {
    std::vector<ofParameter<float>> floats;
    std::vector<ofParameter<int>> ints;
    std::vector<ofParameter<bool>> bools;
    std::vector<ofParameter<ofColor>> colours;
    std::vector<ofParameter<std::string>> strings;
    std::vector<ofParameter<void>> buttons;
    ofParameterGroup group{"panel"};

    Parameters() {
        for (int i = 0; i < 40; ++i)
            floats.emplace_back("float " + std::to_string(i), float(i), 0.f, 100.f);
        for (int i = 0; i < 20; ++i)
            ints.emplace_back("int " + std::to_string(i), i, 0, 50);
        for (int i = 0; i < 20; ++i)
            bools.emplace_back("bool " + std::to_string(i), i % 2 == 0);
        for (int i = 0; i < 10; ++i)
            colours.emplace_back("colour " + std::to_string(i), ofColor(25 * i, 80, 200));
        for (int i = 0; i < 5; ++i)
            strings.emplace_back("text " + std::to_string(i), "value " + std::to_string(i));
        for (int i = 0; i < 5; ++i)
            buttons.emplace_back("button " + std::to_string(i));
        // Interleaved, as a sketch's panel mixes them.
        for (int i = 0; i < 40; ++i) {
            group.add(floats[i]);
            if (i < 20) group.add(ints[i]);
            if (i < 20) group.add(bools[i]);
            if (i < 10) group.add(colours[i]);
            if (i < 5) group.add(strings[i]);
            if (i < 5) group.add(buttons[i]);
        }
    }
};

Parameters parameters;

struct Context {
    GLFWwindow* handle = nullptr;
    std::shared_ptr<ofBenchWindow> window;
    std::shared_ptr<ofBaseRenderer> renderer;
    std::unique_ptr<ofGui> gui;
};

Context contexts[2]; // fixed, programmable
ImGuiContext* peer = nullptr;
// The peer's copies of the values: what the same calls edit on its side.
struct PeerValues {
    std::vector<float> floats;
    std::vector<int> ints;
    std::vector<bool> bools;
    std::vector<std::array<float, 4>> colours;
    std::vector<std::string> strings;
} peerValues;

bool open(Context& c, bool programmable) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, programmable ? 3 : 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, programmable ? 3 : 1);
    if (programmable) {
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    }
    c.handle = glfwCreateWindow(width, height, "bench_gui", nullptr, nullptr);
    if (!c.handle) return false;
    glfwMakeContextCurrent(c.handle);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) return false;
    glGetError();
    c.window = std::make_shared<ofBenchWindow>(width, height);
    if (programmable) {
        auto r = std::make_shared<ofGLProgrammableRenderer>(c.window.get());
        c.renderer = r;
        c.window->renderer() = c.renderer;
        ofGetMainLoop()->addWindow(c.window);
        if (!r->setup(3, 3)) return false;
    } else {
        auto r = std::make_shared<ofGLRenderer>(c.window.get());
        c.renderer = r;
        c.window->renderer() = c.renderer;
        ofGetMainLoop()->addWindow(c.window);
        r->setup();
    }
    c.gui = std::make_unique<ofGui>();
    c.gui->setup(c.window);
    return true;
}

void makeCurrent(Context& c) {
    glfwMakeContextCurrent(c.handle);
    ofGetMainLoop()->setCurrentWindow(c.window.get());
}

// The pointer sweeps over the panel's left column, one step a frame.
int pointerStep = 0;
float pointerY() {
    pointerStep = (pointerStep + 1) % 200;
    return 40.f + float(pointerStep) * 10.f;
}

void oursFrame(Context& c) {
    c.renderer->startRender();
    c.renderer->setupScreen();
    c.renderer->background(ofColor(30, 30, 30));
    c.window->events().notifyMouseMoved(300, int(pointerY()));
    c.gui->drawParameters(parameters.group);
    c.renderer->finishRender();
}

// What drawParameters calls for each parameter, on the peer's own values.
void peerPanel() {
    ImGui::SetNextWindowPos(ImVec2(10.f, 10.f), ImGuiCond_FirstUseEver);
    ImGui::PushID(&parameters);
    ImGui::Begin("panel", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    std::size_t f = 0, n = 0, b = 0, c = 0, s = 0, u = 0;
    for (const auto& p : parameters.group) {
        ImGui::PushID(p->internalObject());
        const char* label = p->getName().c_str();
        if (p->is<float>()) {
            ImGui::SliderFloat(label, &peerValues.floats[f++], 0.f, 100.f, "%.3f",
                               ImGuiSliderFlags_AlwaysClamp);
        } else if (p->is<int>()) {
            ImGui::SliderInt(label, &peerValues.ints[n++], 0, 50, "%d", ImGuiSliderFlags_AlwaysClamp);
        } else if (p->is<bool>()) {
            bool v = peerValues.bools[b];
            if (ImGui::Checkbox(label, &v)) peerValues.bools[b] = v;
            ++b;
        } else if (p->is<ofColor>()) {
            ImGui::ColorEdit4(label, peerValues.colours[c++].data(), ImGuiColorEditFlags_AlphaBar);
        } else if (p->is<std::string>()) {
            ImGui::InputText(label, &peerValues.strings[s++]);
        } else if (p->is<void>()) {
            ImGui::Button(label);
            ++u;
        }
        ImGui::PopID();
    }
    ImGui::End();
    ImGui::PopID();
}

void peerFrame() {
    ImGui::SetCurrentContext(peer);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(width), float(height));
    io.DeltaTime = 1.f / 60.f;
    io.MousePos = ImVec2(300.f, pointerY());
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    peerPanel();
    ImGui::Render();
    glViewport(0, 0, width, height);
    glClearColor(30 / 255.f, 30 / 255.f, 30 / 255.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

template <int backEnd> void ours(benchmark::State& state) {
    Context& c = contexts[backEnd];
    makeCurrent(c);
    for (auto _ : state) {
        oursFrame(c);
        glFinish();
    }
}

// The runtime's frame without the panel: what a sketch's frame costs before it draws anything.
template <int backEnd> void oursEmpty(benchmark::State& state) {
    Context& c = contexts[backEnd];
    makeCurrent(c);
    for (auto _ : state) {
        c.renderer->startRender();
        c.renderer->setupScreen();
        c.renderer->background(ofColor(30, 30, 30));
        c.renderer->finishRender();
        glFinish();
    }
}

void imguiGL3(benchmark::State& state) {
    makeCurrent(contexts[1]);
    for (auto _ : state) {
        peerFrame();
        glFinish();
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions, interleaving});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    // The heap a sketch gets; ImGui's side shares the process and so the heap.
    ofInit();
    if (!glfwInit()) {
        std::fprintf(stderr, "bench_gui: glfwInit failed (no X display?)\n");
        return 1;
    }
    for (int i = 0; i < 2; ++i) {
        if (!open(contexts[i], i == 1)) {
            std::fprintf(stderr, "bench_gui: could not open the %s context\n", i ? "3.3 core" : "2.1");
            return 1;
        }
    }
    for (const auto& p : parameters.floats)
        peerValues.floats.push_back(p.get());
    for (const auto& p : parameters.ints)
        peerValues.ints.push_back(p.get());
    for (const auto& p : parameters.bools)
        peerValues.bools.push_back(p.get());
    for (const auto& p : parameters.colours)
        peerValues.colours.push_back({p->r / 255.f, p->g / 255.f, p->b / 255.f, p->a / 255.f});
    for (const auto& p : parameters.strings)
        peerValues.strings.push_back(p.get());

    makeCurrent(contexts[1]);
    IMGUI_CHECKVERSION();
    peer = ImGui::CreateContext();
    ImGui::SetCurrentContext(peer);
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        std::fprintf(stderr, "bench_gui: ImGui's GL3 back end did not start\n");
        return 1;
    }
    // Both sides' first frames lay the panel out and fill their caches.
    for (int i = 0; i < 5; ++i) {
        makeCurrent(contexts[0]);
        oursFrame(contexts[0]);
        makeCurrent(contexts[1]);
        oursFrame(contexts[1]);
        peerFrame();
    }
    {
        ImGui::SetCurrentContext(contexts[1].gui->getContext());
        const ImDrawData* data = ImGui::GetDrawData();
        std::printf("bench_gui: the panel is %d vertices and %d indices in %d lists a frame\n",
                    data ? data->TotalVtxCount : 0, data ? data->TotalIdxCount : 0,
                    data ? data->CmdListsCount : 0);
    }

    benchmark::RegisterBenchmark("Ours/Panel100/Fixed", ours<0>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Ours/Panel100/Programmable", ours<1>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ImGuiGL3/Panel100", imguiGL3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Ours/EmptyFrame/Programmable", oursEmpty<1>)->Unit(benchmark::kMillisecond);
    ofBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(
        "runtime / ImGui's GL3 back end (main-thread CPU time per frame, ms; target <= 1.1):", "runtime",
        "ImGui GL3",
        {{"100 widgets, programmable", "Ours/Panel100/Programmable", "ImGuiGL3/Panel100"},
         {"100 widgets, fixed", "Ours/Panel100/Fixed", "ImGuiGL3/Panel100"}});

    // Steady frames: the pointer keeps moving, nothing is clicked.
    const char* names[2] = {"fixed", "programmable"};
    for (int i = 0; i < 2; ++i) {
        makeCurrent(contexts[i]);
        for (int k = 0; k < 50; ++k)
            oursFrame(contexts[i]);
        constexpr int frames = 200;
        const long allocations = ofAllocationsOf([&] {
            for (int k = 0; k < frames; ++k)
                oursFrame(contexts[i]);
        });
        std::printf(
            "runtime panel, %s: heap allocations per steady frame %.3f (%ld in %d frames; target 0)\n",
            names[i], double(allocations) / frames, allocations, frames);
    }

    ImGui::SetCurrentContext(peer);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(peer);
    for (Context& c : contexts) {
        makeCurrent(c);
        c.gui.reset();
    }
    return 0;
}
