#pragma once

#include "search/SearchSetupModel.h"
#include "search/SearchShortcut.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>
#include <functional>
#include <optional>

// The view model of the search setup page: its texts, the key rows as the view shows them, the
// row that takes the focus first, and the calls the view makes, all forwarded to the model.
class SearchSetupPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The setup window makes its page.")
    Q_PROPERTY(bool enabling READ enabling CONSTANT)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(QString note READ note CONSTANT)
    Q_PROPERTY(int rowCount READ rowCount CONSTANT)
    Q_PROPERTY(int initialFocus READ initialFocus CONSTANT)
    Q_PROPERTY(int revision READ revision NOTIFY rowsChanged)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY rowsChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY rowsChanged)
    Q_PROPERTY(double width READ width CONSTANT)
    Q_PROPERTY(double column READ column CONSTANT)
    Q_PROPERTY(double edge READ edge CONSTANT)
    Q_PROPERTY(double margin READ margin CONSTANT)
    Q_PROPERTY(double buttonHeight READ buttonHeight CONSTANT)

public:
    static inline const QString noteText = QStringLiteral(
        "Keys are optional. They are kept in your keyring and sent only to Vistrel.");
    static inline const QString stoppedText =
        QStringLiteral("Your saved key stopped working. Paste a new one.");

    // `shortcut` is the stored search shortcut the enabling explanation names.
    SearchSetupPageModel(SearchSetupModel& model, std::optional<SearchShortcut> shortcut,
                         std::function<void(const QUrl&)> openURL, QObject* parent = nullptr);

    bool enabling() const { return model_.enabling(); }
    QString heading() const;
    QString explanation() const { return explanation_; }
    QString note() const { return noteText; }
    int rowCount() const { return int(model_.rows().size()); }
    int initialFocus() const { return initialFocus_; }
    int revision() const { return revision_; }
    QString primaryTitle() const { return model_.primaryTitle(); }
    bool checking() const { return model_.checking(); }
    double width() const;
    double column() const;
    double edge() const;
    double margin() const;
    double buttonHeight() const;

    static QString heading(bool enabling);
    static QString explanation(bool enabling, const std::optional<SearchShortcut>& shortcut);
    // The first stopped row, else the first without a saved key; -1 for none.
    static int initialFocus(const std::vector<SearchSetupModel::Row>& rows);
    // The line under a row: its problem, else the stopped message; empty for none.
    static QString message(const SearchSetupModel::Row& row);

    // One row as the view shows it: source, title, host, harness, saved, stopped, text,
    // checking, message, removable (a Remove button on the message line).
    Q_INVOKABLE QVariantMap row(int index) const;
    Q_INVOKABLE void edit(int index, const QString& text);
    Q_INVOKABLE void remove(int index);
    Q_INVOKABLE void submit();
    // "Not now": closes the window without completing it.
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void openKeysPage(int index);
    // The page's measured height; changes of half a point or less are not passed on.
    Q_INVOKABLE void reportHeight(double height);

signals:
    void rowsChanged();

private:
    std::optional<VistrelSource> source(int index) const;

    SearchSetupModel& model_;
    std::function<void(const QUrl&)> openURL_;
    QString explanation_;
    int initialFocus_;
    int revision_ = 0;
};
