#pragma once

#include "cli/WorkloadDraft.h"
#include "workload/EditorViewModel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

// The editor page's texts and states: the heading and its spoken form, the strategy's sentence
// balanced onto two lines, the strategy pills, the save error and the buttons. Reads the editor
// model; the pill and the buttons call it.
class WorkloadEditorPageModel : public EditorViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString headingLabel READ headingLabel NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    // The strategies' raw names in pill order, their labels and the chosen one.
    Q_PROPERTY(QStringList strategies READ strategies CONSTANT)
    Q_PROPERTY(QStringList strategyLabels READ strategyLabels CONSTANT)
    Q_PROPERTY(QString strategy READ strategy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)

public:
    explicit WorkloadEditorPageModel(QObject* parent = nullptr) : EditorViewModel(parent) {}

    QString heading() const;
    QString headingLabel() const;
    QString description() const;
    QStringList strategies() const;
    QStringList strategyLabels() const;
    QString strategy() const;
    QString error() const;
    QString primaryTitle() const;
    bool busy() const;
    bool canSave() const;

    Q_INVOKABLE void chooseStrategy(const QString& raw);
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();

    static QString kindWord(WorkloadDraft::Strategy strategy);
    static QString pickerLabel(WorkloadDraft::Strategy strategy);
    // A sentence of 59 characters or more breaks at the space nearest its middle.
    static QString balanced(const QString& sentence);

private:
};
