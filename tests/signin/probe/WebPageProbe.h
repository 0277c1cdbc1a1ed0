#pragma once

#include <QByteArray>
#include <QUrl>
#include <QVariant>
#include <memory>

class QWebEnginePage;
class QWebEngineProfile;

// A web page of its own for a test: shows HTML as if served from an address, and runs scripts in
// it, waiting for their answers.
class WebPageProbe {
public:
    WebPageProbe();
    ~WebPageProbe();

    bool show(const QByteArray& html, const QUrl& address);
    QVariant run(const QString& script);

private:
    std::unique_ptr<QWebEngineProfile> profile_;
    std::unique_ptr<QWebEnginePage> page_;
};
