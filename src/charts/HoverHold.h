#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>
#include <set>

// Keeps one hover card open while the pointer is over any place that belongs to it (the header
// figure, its detail line, the card itself): the card opens 0.08 s after the pointer reaches one
// and closes 0.15 s after it has left all of them; only the newest decision applies.
// Main thread only.
class HoverHold : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)

public:
    enum class Source { figure, detail, card };
    Q_ENUM(Source)

    explicit HoverHold(QObject* parent = nullptr) : QObject(parent) {}

    bool showing() const { return showing_; }
    // The pointer entered (on) or left one source. Enters of a figure or detail line that the
    // cursor gate refuses (content sliding under a resting pointer) change nothing.
    Q_INVOKABLE void set(HoverHold::Source source, bool on);
    // Closes the card at once and forgets every source.
    Q_INVOKABLE void close();

signals:
    void showingChanged();

private:
    void setShowing(bool on);

    bool showing_ = false;
    std::set<Source> sources_;
    int generation_ = 0;
};
