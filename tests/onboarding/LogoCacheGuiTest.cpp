/*
 * Runs LogoCache against a local HTTPS server and checks which answers become a picture and which
 * are remembered. Each test builds a Logos, which empties the cache and trusts the server's
 * certificate, and then fills its file table. get() waits for the cache's task, and the server's
 * record of requests shows whether the network was used.
 */
#include "../search/LoopbackService.h"
#include "onboarding/connectors/LogoCache.h"
#include "setup/ConnectorCatalog.h"
#include "support/Wait.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <gtest/gtest.h>

namespace {

QByteArray png(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Logos served over TLS on 127.0.0.1 with a certificate this test trusts.
struct Logos {
    LoopbackService service;
    QMap<QByteArray, LoopbackService::Response> files;

    Logos() {
        // The cache is reached through static calls and outlives a test, so logos kept by an
        // earlier one are dropped first.
        LogoCache::clear();
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(QSslCertificate::fromPath(service.certificateFile()));
        // This changes the default for the whole process and affects only connections made
        // afterwards, so it has to come before the first get().
        QSslConfiguration::setDefaultConfiguration(tls);
        // The table is read at request time, so a test can add files after construction. A path
        // that is not in it answers 404.
        service.handler = [this](const LoopbackService::Request& r) {
            return files.value(r.path(), LoopbackService::Response{404, "no"});
        };
    }
    QString url(const QString& path) const { return "https://" + service.host() + path; }
    std::optional<QImage> get(const std::optional<QString>& address) {
        return runTask(LogoCache::image(address));
    }
    int asked(const QByteArray& path) const { return int(service.requestsTo(path).size()); }
};

TEST(LogoCacheGui, OnlyAnHttpsAnswerOf200IsKeptAndNothingElseIsAsked) {
    Logos logos;
    logos.files["/mark.png"] = {200, png({40, 40})};
    EXPECT_FALSE(logos.get(std::nullopt));
    EXPECT_FALSE(logos.get("http://" + logos.service.host() + "/mark.png"));
    EXPECT_FALSE(logos.get(QString("file:///etc/passwd")));
    EXPECT_EQ(logos.asked("/"), 0);

    const auto image = logos.get(logos.url("/mark.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(40, 40));
    // A second tile of that logo is drawn without a request.
    EXPECT_TRUE(logos.get(logos.url("/mark.png")));
    EXPECT_EQ(logos.asked("/mark.png"), 1);

    // A failure is not remembered: the next ask tries again.
    EXPECT_FALSE(logos.get(logos.url("/gone.png")));
    EXPECT_FALSE(logos.get(logos.url("/gone.png")));
    EXPECT_EQ(logos.asked("/gone.png"), 2);
}

TEST(LogoCacheGui, OversizedOrUndecodableBodiesGiveTheLetter) {
    Logos logos;
    QByteArray big = png({8, 8});
    // The PNG in front is complete, so it is the length that gets this refused: the padding alone
    // equals the limit, and the picture's bytes push the body over it.
    big.append(QByteArray(ConnectorCatalog::maxLogoBytes, 'x'));
    logos.files["/big.png"] = {200, big};
    logos.files["/text.png"] = {200, "not a picture"};
    logos.files["/huge.png"] = {200, png({5000, 10})};
    EXPECT_FALSE(logos.get(logos.url("/big.png")));
    EXPECT_FALSE(logos.get(logos.url("/text.png")));
    EXPECT_FALSE(logos.get(logos.url("/huge.png")));
}

TEST(LogoCacheGui, ADrawingIsDrawnAtTheLargestTilesSize) {
    Logos logos;
    logos.files["/logo.svg"] = {
        200,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 12" width="24" height="12">)svg"
        R"svg(<mask id="m" style="mask-type:alpha"><rect width="24" height="12" fill="#000"/></mask>)svg"
        R"svg(<rect width="24" height="12" fill="#0000ff" mask="url(#m)"/></svg>)svg",
        {{"Content-Type", "image/svg+xml"}}};
    const auto image = logos.get(logos.url("/logo.svg"));
    ASSERT_TRUE(image);
    // The 24 x 12 drawing keeps its 2:1 shape: the longer side is scaled to 256, the shorter to
    // 128.
    EXPECT_EQ(image->size(), QSize(256, 128));
}

} // namespace
