#pragma once

#include "search/VistrelFailure.h"
#include "search/VistrelKeys.h"
#include "search/VistrelSource.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>
#include <vector>

// The model behind the search setup window: one row per deployment of the hosted agent service,
// in which the user may paste an API key. It checks a key's form, then checks it against the
// service, stores it, removes stored keys, and says when the window completes or closes. Keys are
// optional. Every outside effect goes through its services. Main thread only.
class SearchSetupModel : public QObject {
    Q_OBJECT

public:
    struct Row {
        VistrelSource source;
        bool saved = false;   // a key is stored and has not been refused
        bool stopped = false; // a key is stored but the service refused it since
        QString text;         // what was typed or pasted; kept only by a successful save
        bool checking = false;
        std::optional<QString> problem;

        // The text without white space at either end; what every check and save uses.
        QString key() const { return text.trimmed(); }
        bool operator==(const Row&) const = default;
    };

    struct Services {
        std::function<std::optional<VistrelKeys::State>(VistrelSource)> state;
        // None: the key works.
        std::function<QCoro::Task<std::optional<VistrelFailure>>(QString key, VistrelSource)>
            problem;
        std::function<bool(const QString& key, VistrelSource)> save;
        std::function<bool(VistrelSource)> remove;

        // The key store and the service, each outcome reported as "vistrel_key".
        static Services live();
    };

    static inline const QString saveFailed =
        QStringLiteral("The key couldn\u2019t be saved to your keyring.");
    static inline const QString removeFailed = QStringLiteral(
        "The key couldn\u2019t be removed from your keyring. Unlock it and try again.");
    static QString formMessage();

    SearchSetupModel(bool enabling, Services services, QObject* parent = nullptr);
    ~SearchSetupModel() override;

    bool enabling() const { return enabling_; }
    const std::vector<Row>& rows() const { return rows_; }
    const Row* row(VistrelSource source) const;
    double contentHeight() const { return contentHeight_; }
    void setContentHeight(double height);

    bool checking() const;
    bool hasInput() const;
    int savedCount() const;
    QString primaryTitle() const;

    void edit(VistrelSource source, const QString& text);
    void remove(VistrelSource source);
    void submit();

    // Set by the window controller and the app.
    std::function<void()> finish;
    std::function<void()> close;
    std::function<void()> keysChanged;

signals:
    void rowsChanged();
    void contentHeightChanged();

private:
    Row* find(VistrelSource source);
    void completeOrClose();
    static QCoro::Task<void> check(QPointer<SearchSetupModel> self, std::vector<Row> snapshot);

    bool enabling_;
    Services services_;
    std::vector<Row> rows_;
    double contentHeight_ = 0;
};
