#pragma once

#include "workload/EditorViewModel.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// The editor's first input: the new workload's name as typed, with the slug it will be saved
// under beside it whenever that differs; an edited workload's name, which cannot change.
class NameFieldModel : public EditorViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool creating READ creating NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QString fixedName READ fixedName NOTIFY changed)

public:
    explicit NameFieldModel(QObject* parent = nullptr) : EditorViewModel(parent) {}

    // The slug shown beside a typed name: empty when it is empty or the same as the text.
    static QString hint(const QString& typed);

    bool creating() const;
    QString text() const;
    void setText(const QString& text);
    QString hint() const { return hint(text()); }
    QString fixedName() const;

    // Return in the field: the model decides whether the draft can be saved.
    Q_INVOKABLE void submit();

private:
};
