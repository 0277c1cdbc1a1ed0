#pragma once

#include "menu/panel/MenuBody.h"
#include "menu/panel/ModelBreakdownLineValue.h"
#include "menu/panel/ModelBreakdownPartValue.h"
#include "ui/Follow.h"
#include "usage/AISpend.h"
#include "usage/HarnessModelBreakdown.h"
#include "usage/UsageHistory.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>
#include <utility>
#include <vector>

// The hover card of one AI-spend source: name and spend for the range, which range and how
// fresh, the product chart of the maker's own products, the spend by part and by model, and
// for the untagged API source the key most of it came from. It only reads the model.
// Main thread only.
class SourceDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MenuBody* body READ body WRITE setBody NOTIFY changed)
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString amount READ amount NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString window READ window NOTIFY changed)
    Q_PROPERTY(QString windowDetail READ windowDetail NOTIFY changed)
    Q_PROPERTY(bool showsChart READ showsChart NOTIFY changed)
    Q_PROPERTY(QString sourceID READ sourceID NOTIFY changed)
    Q_PROPERTY(Section section READ section NOTIFY changed)
    // The own part first, then the others in the source's order.
    Q_PROPERTY(QList<ModelBreakdownPartValue> parts READ parts NOTIFY changed)
    Q_PROPERTY(QList<ModelBreakdownLineValue> models READ models NOTIFY changed)
    Q_PROPERTY(QString modelsTitle READ modelsTitle NOTIFY changed)
    Q_PROPERTY(bool estimated READ estimated NOTIFY changed)
    Q_PROPERTY(QString keyHint READ keyHint NOTIFY changed)
    Q_PROPERTY(double width READ width NOTIFY changed)

public:
    // The breakdown under the figures, if any.
    enum class Section { None, Loading, Parts, Models };
    Q_ENUM(Section)

    // "Up to 3 hours delayed" without a date; else "As of" and the short time, after the
    // abbreviated date unless the date is today.
    static QString freshness(const std::optional<QDateTime>& date, const QDateTime& now);

    // Everything the card shows, worked out once per change of the model.
    struct Content {
        QString name;
        QString amount;
        bool loading = false;
        QString window;
        QString windowDetail;
        bool showsChart = false;
        Section section = Section::None;
        QList<ModelBreakdownPartValue> parts;
        QList<ModelBreakdownLineValue> models;
        QString modelsTitle;
        bool estimated = false;
        QString keyHint;
        double width = 260;
    };
    struct Input {
        AISpend::Source source;
        std::vector<UsageHistory::Group> chartGroups;
        bool spendLoading = false;
        QString window;
        std::optional<QDateTime> staleSince;
        QDateTime now;
        std::optional<QString> keyHint;
        // The product chart, where one is drawn.
        std::optional<UsageHistory> chart;
    };
    static Content content(const Input& in);

    explicit SourceDetailModel(QObject* parent = nullptr) : QObject(parent) {}

    MenuBody* body() const { return body_; }
    void setBody(MenuBody* body);
    const QString& key() const { return key_; }
    void setKey(const QString& key);
    QString name() const { return content_.name; }
    QString amount() const { return content_.amount; }
    bool loading() const { return content_.loading; }
    QString window() const { return content_.window; }
    QString windowDetail() const { return content_.windowDetail; }
    bool showsChart() const { return content_.showsChart; }
    QString sourceID() const { return sourceID_; }
    Section section() const { return content_.section; }
    const QList<ModelBreakdownPartValue>& parts() const { return content_.parts; }
    const QList<ModelBreakdownLineValue>& models() const { return content_.models; }
    QString modelsTitle() const { return content_.modelsTitle; }
    bool estimated() const { return content_.estimated; }
    QString keyHint() const { return content_.keyHint; }
    double width() const { return content_.width; }

signals:
    void changed();

private:
    void read();

    Follow<MenuBody> body_{this};
    QString key_;
    QString sourceID_;
    Content content_;
};
