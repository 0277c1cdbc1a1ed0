#pragma once

#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <vector>

// What a reader finds wrong with the texts a set of windows draws, each fault one line naming the
// text: two texts drawn over each other (unless an opaque surface painted between them hides the
// lower), a text cut by a clipping item or by its own box without an ellipsis (or elided down to
// nothing of itself), a text outside its
// window or outside the card or row it sits in, and a rolling figure whose drawn characters do not
// read as its value. Windows are given bottom first; a text of a lower window under an upper
// window's card counts as covered.
namespace TextLayoutCheck {

QStringList faults(const std::vector<QQuickWindow*>& windows);

// The characters a rolling figure draws, left to right: the ones shown whole (visible, at full
// opacity, at rest inside the figure).
QString drawnFigure(QQuickItem* figure);

// Where CORVANE_LAYOUT_PNG names a folder, a picture of each window of one state in it, to look
// at: "<state>.png", then "<state> 1.png" for the next window and so on.
void keepPictures(const std::vector<QQuickWindow*>& windows, const QString& state);

// Every rolling figure under `from`.
std::vector<QQuickItem*> figures(QQuickItem* from);

} // namespace TextLayoutCheck
