/*
 * Carries the banner's and the restart-all row's state to the view as a single value that is
 * compared and replaced whole.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// The note banner and the restart-all row as their view reads them.
struct RestartPromptsValue {
    Q_GADGET
    QML_VALUE_TYPE(restartPromptsValue)
    // Empty: no banner.
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(bool settingsShown MEMBER settingsShown)
    Q_PROPERTY(QString settingsHint MEMBER settingsHint)
    Q_PROPERTY(bool restartAllShown MEMBER restartAllShown)
    Q_PROPERTY(QString restartAllText MEMBER restartAllText)
    Q_PROPERTY(bool restartAllConfirming MEMBER restartAllConfirming)
    Q_PROPERTY(QString restartAllTitle MEMBER restartAllTitle)
    Q_PROPERTY(QString restartAllHint MEMBER restartAllHint)

public:
    QString note;
    // True while a refused terminal is recorded; settingsHint is empty otherwise.
    bool settingsShown = false;
    QString settingsHint;
    // When false the texts below may still be filled, so a view must go by this flag and not by an
    // empty text.
    bool restartAllShown = false;
    QString restartAllText;
    bool restartAllConfirming = false;
    QString restartAllTitle, restartAllHint;
    // Compares all the fields, so a member added later takes part without a change here.
    bool operator==(const RestartPromptsValue&) const = default;
};
