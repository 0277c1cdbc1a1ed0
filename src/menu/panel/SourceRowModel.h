#pragma once

#include "menu/panel/HarnessHover.h"
#include "menu/panel/MenuBody.h"
#include "ui/Follow.h"
#include "usage/AISpend.h"
#include "usage/UsageHistory.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>
#include <vector>

// One AI-spend source of the range as a row: tile, name, a detail line (its main model, or a
// note), spend and tokens with loading placeholders, and the detail card beside the panel while
// the pointer rests on it. The row's hover key is its spend row id. Main thread only.
class SourceRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MenuBody* body READ body WRITE setBody NOTIFY changed)
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY changed)
    Q_PROPERTY(HarnessHover* hover READ hover CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString tile READ tile NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString amount READ amount NOTIFY changed)
    Q_PROPERTY(QString tokens READ tokens NOTIFY changed)
    Q_PROPERTY(bool presented READ presented NOTIFY presentedChanged)

public:
    // The detail line: the REST source's fixed text, else the largest classified model, else a
    // note that depends on whether anything was spent.
    static QString detail(const AISpend::Source& source,
                          const std::vector<UsageHistory::Group>& chartGroups);
    // "$0.00" stands in while loading so the figure keeps its width.
    static QString amount(const AISpend::Source& source, bool loading);
    // "12.5K tokens"; empty below one token.
    static QString tokens(const AISpend::Source& source);

    explicit SourceRowModel(QObject* parent = nullptr);

    MenuBody* body() const { return body_; }
    void setBody(MenuBody* body);
    const QString& key() const { return key_; }
    void setKey(const QString& key);
    HarnessHover* hover() { return &hover_; }
    std::optional<AISpend::Source> source() const;
    QString name() const;
    QString tile() const;
    QString detail() const;
    bool loading() const;
    QString amount() const;
    QString tokens() const;
    bool presented() const;

    Q_INVOKABLE void entered();
    Q_INVOKABLE void left();
    Q_INVOKABLE void cardHovered(bool hovering);
    // The card closed by itself.
    Q_INVOKABLE void dismissed();

signals:
    void changed();
    void presentedChanged();

private:
    void showingChanged();
    void release();
    bool isRest() const;

    Follow<MenuBody> body_{this};
    QString key_;
    HarnessHover hover_;
};
