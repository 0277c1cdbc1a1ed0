#pragma once

#include "ui/KeyedListModel.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <vector>

// A short figure whose characters roll when it changes: each slot is known by its position from
// the right end and its character, so a changed character at a position rolls out upward while
// its successor rolls in from below, and unchanged characters stay still (also when the figure
// grows a digit on the left). Main thread only.
class RowDigitsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(KeyedListModel* slotModel READ slotModel CONSTANT)

public:
    struct Slot {
        // The position from the right (the last character is 1), a bar and the character: "2|9".
        QString id;
        QString character;
        bool operator==(const Slot&) const = default;
    };

    // Slots roll ease-out over 0.16 s, each starting 0.03 s after its left neighbour.
    static constexpr int rollMilliseconds = 160;
    static constexpr int staggerMilliseconds = 30;

    static std::vector<Slot> slotsOf(const QString& text);

    explicit RowDigitsModel(QObject* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    KeyedListModel* slotModel() { return &model_; }

signals:
    void textChanged();

private:
    QString text_;
    KeyedListModel model_;
};
