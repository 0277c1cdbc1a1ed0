/*
 * Turns the web engine's asynchronous calls into blocking ones: each starts the work, then waits
 * up to 20 seconds for a callback to fill a local optional.
 */
#include "WebPageProbe.h"

#include "support/Wait.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

WebPageProbe::WebPageProbe()
    : profile_(std::make_unique<QWebEngineProfile>()),
      page_(std::make_unique<QWebEnginePage>(profile_.get())) {}

WebPageProbe::~WebPageProbe() {
    // Qt needs a profile to outlive its pages, so the page goes first.
    page_.reset();
}

bool WebPageProbe::show(const QByteArray& html, const QUrl& address) {
    std::optional<bool> loaded;
    // Connected before setHtml so the signal can't be missed, and disconnected below because the
    // lambda writes to a local.
    auto connection = QObject::connect(page_.get(), &QWebEnginePage::loadFinished,
                                       [&loaded](bool ok) { loaded = ok; });
    page_->setHtml(QString::fromUtf8(html), address);
    const bool done = waitUntil([&] { return loaded.has_value(); }, std::chrono::seconds(20));
    QObject::disconnect(connection);
    return done && *loaded;
}

QVariant WebPageProbe::run(const QString& script) {
    std::optional<QVariant> answer;
    page_->runJavaScript(script, QWebEngineScript::MainWorld,
                         [&answer](const QVariant& value) { answer = value; });
    waitUntil([&] { return answer.has_value(); }, std::chrono::seconds(20));
    return answer.value_or(QVariant());
}
