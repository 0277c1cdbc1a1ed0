#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The measured height of one menu preview pane: it starts at the nominal 608 points and takes
// each new measure of its popover on a later turn, so it never changes inside the layout pass
// that measured it.
class MenuPreviewMeasure : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double measured READ measured NOTIFY measuredChanged)

public:
    explicit MenuPreviewMeasure(QObject* parent = nullptr);
    double measured() const { return measured_; }
    Q_INVOKABLE void report(double popoverHeight);

signals:
    void measuredChanged();
    // The pane's new height, for the flow model.
    void heightReported(double height);

private:
    double measured_;
};
