// What a layout pays each time it asks a radio button for its size: the size hint of a captioned
// radio button, enabled and disabled (the disabled one's circle is faded from its image at each
// look), beside the same button's platform size (its image and caption alone) and a plain
// checkbox's size hint, measured in the same run. A size hint that looks through its image's
// rows at every call costs as much as the image is large, at every layout pass of a page full of
// them (the Sacrifice dialog's and the Spirit dialog's rows).
#include "UiBenchSupport.h"
#include "ui/toolkit/Checkbox.h"

#include <benchmark/benchmark.h>

namespace {

RadioButton* Radio(bool enabled)
{
    static RadioButton* made[2] = {nullptr, nullptr};
    RadioButton*& button = made[enabled];
    if (!button) {
        button = RadioButton::radioButtonWithTitle(QStringLiteral("Mother's Mercy"), 1);
        button->setEnabled(enabled);
    }
    return button;
}

void BM_RadioSizeHint(benchmark::State& state)
{
    RadioButton* button = Radio(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(button->sizeHint());
    state.SetLabel(state.range(0) ? "enabled" : "disabled");
}

void BM_RadioPlatformSizeHint(benchmark::State& state)
{
    RadioButton* button = Radio(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(button->platformSizeHint());
    state.SetLabel(state.range(0) ? "enabled" : "disabled");
}

void BM_CheckboxSizeHint(benchmark::State& state)
{
    static Checkbox* box = [] {
        auto* made = new Checkbox();
        made->setTitle(QStringLiteral("Mother's Mercy"), ControlButton::Normal);
        return made;
    }();
    for (auto _ : state) benchmark::DoNotOptimize(box->sizeHint());
}

}  // namespace

BENCHMARK(BM_RadioSizeHint)->Arg(1)->Arg(0);
BENCHMARK(BM_RadioPlatformSizeHint)->Arg(1)->Arg(0);
BENCHMARK(BM_CheckboxSizeHint);

int main(int argc, char** argv) { return RunUiBenchmarks(argc, argv); }
