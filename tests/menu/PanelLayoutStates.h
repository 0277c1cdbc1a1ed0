#pragma once

#include "menu/PanelLayoutPanel.h"

#include <QString>
#include <functional>
#include <vector>

// The states of the panel the layout check walks, each with the steps that reach it.
namespace PanelLayout {

struct State {
    QString name;
    std::function<void(Panel&)> reach;
    // What the sample account holds in place of its own.
    std::function<void(PreviewFixture::Snapshot&)> sample = {};
    // The width of the screen whose strip holds the status item.
    int screen = 1280;
    // Over the stand-in CLI's account rather than the sample.
    bool live = false;
    // A transition read frame by frame once the state is reached, for this many frames.
    std::function<void(Panel&)> motion = {};
    int frames = 40;
    // The mend it waits for, where the check still finds a fault (none: it reads whole).
    QString waitsFor = {};
};

std::vector<State> states();

} // namespace PanelLayout
