#include "search/VistrelAPI.h"

#include "LoopbackService.h"
#include "platform/UserDefaults.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

namespace {

using Response = LoopbackService::Response;

// What one page read through the real transport gives: its page or its failure.
struct Read {
    std::optional<VistrelPage> page;
    std::optional<VistrelFailure> failure;
};

// Caught inside the task: an exception must not leave a task that waitFor waits for.
QCoro::Task<Read> reading(QNetworkRequest request) {
    const VistrelAPI api = VistrelAPI::live();
    Read out;
    try {
        auto page = api.page(request);
        out.page = co_await page;
    } catch (const VistrelFailure& failure) {
        out.failure = failure;
    }
    co_return out;
}

Read read(const QNetworkRequest& request) {
    return QCoro::waitFor(reading(request));
}

class VistrelAPITest : public ::testing::Test {
protected:
    void SetUp() override { useLoopback(service); }
    void answer(Response response) {
        service.handler = [response](const LoopbackService::Request&) {
            return response;
        };
    }
    LoopbackService service;
    const VistrelSource current = VistrelSource::current;
};

} // namespace

TEST_F(VistrelAPITest, ThePageIsReadOverVerifiedTLSWithTheKeyAsBearer) {
    answer(
        {200,
         R"({"data":[{"id":"a"},{"id":"b"}],"meta":{"has_next_page":true,"next_cursor":"c2"}})"});
    const Read got = read(current.sessionsRequest("vsk_key", 100, "c+1"));
    ASSERT_TRUE(got.page) << (got.failure ? got.failure->kind().toStdString() : "");
    EXPECT_EQ(got.page->rows.size(), 2u);
    EXPECT_EQ(got.page->cursor, "c2");
    ASSERT_EQ(service.requests.size(), 1);
    const LoopbackService::Request& sent = service.requests[0];
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.target, "/api/v2/sessions?limit=100&after=c%2B1");
    EXPECT_EQ(sent.headers.value("authorization"), "Bearer vsk_key");
    EXPECT_EQ(sent.headers.value("accept"), "application/json");
    EXPECT_FALSE(sent.headers.contains("cookie"));
}

TEST_F(VistrelAPITest, AServiceWhoseCertificateIsNotTrustedIsNotBelieved) {
    UserDefaults::standard().remove("VistrelSettings/certificates");
    answer({200, R"({"data":[]})"});
    EXPECT_EQ(read(current.sessionsRequest("vsk_key", 1)).failure, VistrelFailure::unreachable());
    EXPECT_TRUE(service.requests.isEmpty()); // the key never left
}

TEST_F(VistrelAPITest, BodiesAndStatusesBecomePagesOrFailures) {
    struct Case {
        Response response;
        std::optional<VistrelFailure> failure;
        std::optional<QString> cursor;
        std::size_t rows = 0;
    };
    const Case cases[] = {
        {{200, R"([{"id":"a"}])"}, VistrelFailure::failed(200)},
        {{200, R"({"data":["a"]})"}, VistrelFailure::failed(200)},
        {{200, R"({"data":{}})"}, VistrelFailure::failed(200)},
        {{200, "not json"}, VistrelFailure::failed(200)},
        {{200, R"({"data":[],"meta":{"has_next_page":false,"next_cursor":"x"}})"}, {}, {}},
        {{200, R"({"data":[{}],"meta":{"has_next_page":true}})"}, {}, {}, 1},
        {{200, R"({"data":[],"meta":{"next_cursor":"x"}})"}, {}, "x"},
        {{200, R"({"data":[],"meta":"x","next_cursor":"y"})"}, {}, {}},
        {{401, "{}"}, VistrelFailure::rejected()},
        {{403, R"({"code":"api_key_scope_not_allowed"})"}, VistrelFailure::cannotReadSessions()},
        {{429, ""}, VistrelFailure::busy()},
        {{500, "oops"}, VistrelFailure::failed(500)},
        {{0, {}, {}, true}, VistrelFailure::unreachable()},
    };
    for (const Case& c : cases) {
        answer(c.response);
        const Read got = read(current.sessionsRequest("vsk_key", 100));
        EXPECT_EQ(got.failure, c.failure) << c.response.body.toStdString();
        if (got.page) {
            EXPECT_EQ(got.page->cursor, c.cursor) << c.response.body.toStdString();
            EXPECT_EQ(got.page->rows.size(), c.rows);
        }
    }
}

TEST_F(VistrelAPITest, ARedirectIsNotFollowed) {
    service.handler = [](const LoopbackService::Request& request) {
        if (request.path() == "/elsewhere")
            return Response{200, R"({"data":[]})"};
        return Response{302, {}, {{"Location", "/elsewhere"}}};
    };
    EXPECT_EQ(read(current.sessionsRequest("vsk_key", 1)).failure, VistrelFailure::failed(302));
    EXPECT_TRUE(service.requestsTo("/elsewhere").isEmpty());
}

TEST_F(VistrelAPITest, AKeyCheckReadsOneRow) {
    const VistrelAPI api = VistrelAPI::live();
    answer({200, R"({"data":[{"id":"a"}]})"});
    EXPECT_EQ(QCoro::waitFor(api.problem("vsk_good", VistrelSource::legacy)), std::nullopt);
    EXPECT_EQ(service.requests.last().target, "/api/public/v1/sessions?limit=1");
    answer({403, R"({"api_key_ip_blocked":true})"});
    EXPECT_EQ(QCoro::waitFor(api.problem("vsk_good", VistrelSource::legacy)),
              VistrelFailure::networkNotAllowed());

    // Any other error of the transport counts as no answer.
    const VistrelAPI broken{[](QNetworkRequest) -> QCoro::Task<VistrelAPI::Response> {
        throw std::runtime_error("down");
        co_return {};
    }};
    EXPECT_EQ(QCoro::waitFor(broken.problem("vsk_good", VistrelSource::current)),
              VistrelFailure::unreachable());
}
