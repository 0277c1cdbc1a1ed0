#pragma once

#include "cli/CLIAdvice.h"
#include "companion/CLIGateway.h"
#include "companion/CLIProblem.h"
#include "menu/panel/MenuBody.h"
#include "ui/Follow.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>
#include <qcorotask.h>

// The card that stands in for the usage section while the CLI is missing or too old: what it
// says for the problem and the installer's state, its one button and the Terminal fallback.
// Main thread only.
class CLIProblemCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MenuBody* body READ body WRITE setBody NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(QString buttonSymbol READ buttonSymbol NOTIFY changed)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // After "Try in Terminal": what the model answered (a managed install refuses there), since
    // the body's message line stays hidden while the card is shown.
    Q_PROPERTY(QString terminalNote READ terminalNote NOTIFY changed)

public:
    struct Content {
        QString title;
        QString explanation;
        bool working = false;
        QString buttonSymbol; // none while working: the spinner leads
        QString buttonText;
        QString status;
        bool failed = false; // the status is the failure, "Try in Terminal" follows
    };
    // `advice`: what to do, where this build cannot install the CLI.
    static Content content(CLIProblem problem, const CLIGateway::InstallState& install,
                           const std::optional<CLIAdvice::Words>& advice = std::nullopt);

    explicit CLIProblemCardModel(QObject* parent = nullptr) : QObject(parent) {}

    MenuBody* body() const { return body_; }
    void setBody(MenuBody* body);
    QString title() const { return content_.title; }
    QString explanation() const { return content_.explanation; }
    bool working() const { return content_.working; }
    QString buttonSymbol() const { return content_.buttonSymbol; }
    QString buttonText() const { return content_.buttonText; }
    QString status() const { return content_.status; }
    bool failed() const { return content_.failed; }
    QString terminalNote() const { return terminalNote_; }

    // Installs or updates by the problem; nothing while the installer runs.
    Q_INVOKABLE void act();
    Q_INVOKABLE void tryInTerminal();

signals:
    void changed();

private:
    void read();
    std::optional<CLIAdvice::Words> advice() const;
    QCoro::Task<void> hearTerminal(const CompanionWatch* companion);

    Follow<MenuBody> body_{this};
    CLIProblem problem_ = CLIProblem::missing;
    Content content_ = content(CLIProblem::missing, {});
    QString terminalNote_;
};
