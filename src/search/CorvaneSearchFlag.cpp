/*
 * Decides whether search is available by asking the local overrides first and otherwise using the
 * last remote answer, held in on_. identify() turns an account status into a Person on the serial
 * queue and calls refresh(), which sends a request when one is due; the reply reaches set(), which
 * stores the value and queues the callback. Requests start from identify() alone, with no timer,
 * so an old answer stays in use until a later call replaces it. life_ is a token whose weak copies
 * tell queued work whether the flag still exists.
 */
#include "search/CorvaneSearchFlag.h"

#include "platform/Clock.h"
#include "platform/NetworkManager.h"
#include "platform/SerialQueue.h"
#include "policy/PolicyAccess.h"
#include "telemetry/TelemetryGate.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

CorvaneSearchFlag::CorvaneSearchFlag() : CorvaneSearchFlag(Environment{}) {}

CorvaneSearchFlag::CorvaneSearchFlag(Environment environment)
    : env_(std::move(environment)), queue_(SerialQueue::named(QStringLiteral("search-flag"))) {
    if (!env_.clock)
        env_.clock = &Clock::system();
    if (!env_.arguments)
        env_.arguments = [] {
            return QCoreApplication::arguments();
        };
    if (!env_.defaults)
        env_.defaults = UserDefaults::standard;
    if (!env_.policy)
        env_.policy = [] {
            return PolicyAccess::read();
        };
    if (!env_.settings)
        env_.settings = TelemetrySettings::standard;
}

// Waits for the queue, so a job already running there finishes before the members go.
CorvaneSearchFlag::~CorvaneSearchFlag() {
    // Jobs still queued find the flag gone; the network object ends on its own thread.
    queue_.sync([this] {
        life_.reset();
        network_.reset();
    });
}

CorvaneSearchFlag& CorvaneSearchFlag::shared() {
    static auto* flag = new CorvaneSearchFlag();
    return *flag;
}

std::optional<CorvaneSearchFlag::Override>
CorvaneSearchFlag::loadOverride(const QStringList& arguments, const UserDefaults& defaults,
                                const PolicySnapshot& snapshot) {
    if (!snapshot.ready())
        return Override::off;
    // Under a managed policy neither the argument nor the user default can switch the feature.
    if (snapshot.policy)
        return std::nullopt;
    const qsizetype at = arguments.indexOf(argument);
    // An argument that comes last or is followed by another word decides nothing, and the user
    // default is read instead.
    if (at >= 0 && at + 1 < arguments.size()) {
        if (arguments[at + 1] == QStringLiteral("on"))
            return Override::on;
        if (arguments[at + 1] == QStringLiteral("off"))
            return Override::off;
    }
    const auto stored = defaults.stringValue(overrideKey);
    if (stored == QStringLiteral("on"))
        return Override::on;
    if (stored == QStringLiteral("off"))
        return Override::off;
    return std::nullopt;
}

bool CorvaneSearchFlag::isOn() const {
    if (const auto decided = loadOverride(env_.arguments(), env_.defaults(), env_.policy()))
        return *decided == Override::on;
    // The override sources are read before the lock is taken, so it covers on_ alone.
    std::lock_guard guard(lock_);
    return on_;
}

void CorvaneSearchFlag::observe(std::function<void()> changed) {
    std::lock_guard guard(lock_);
    onChange_ = std::move(changed);
}

namespace {

// The callback runs on a later turn of the main thread, unless the flag is gone by then.
void runOnMainThread(std::function<void()> callback, std::weak_ptr<int> life) {
    if (callback && QCoreApplication::instance())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [callback = std::move(callback), life] {
                if (life.lock())
                    callback();
            },
            Qt::QueuedConnection);
}

} // namespace

// Compares remote values only: the callback is queued even while an override hides the change, so
// an observer has to read isOn() for the effective value.
void CorvaneSearchFlag::set(bool value) {
    std::function<void()> callback;
    bool old = false;
    {
        std::lock_guard guard(lock_);
        old = on_;
        on_ = value;
        callback = onChange_;
    }
    if (old != value)
        runOnMainThread(std::move(callback), life_);
}

void CorvaneSearchFlag::refreshPolicy() {
    const PolicySnapshot snapshot = env_.policy();
    std::function<void()> callback;
    bool changed = false;
    {
        std::lock_guard guard(lock_);
        // The first reading only sets the baseline; with lastPolicy_ empty nothing counts as a
        // change.
        changed = lastPolicy_ && *lastPolicy_ != snapshot;
        lastPolicy_ = snapshot;
        callback = onChange_;
    }
    if (changed)
        runOnMainThread(std::move(callback), life_);
}

// The account is reduced to plain values on the caller's thread; the queued job alone touches
// person_ and the request state.
void CorvaneSearchFlag::identify(const std::optional<AccountStatus>& status) {
    const TelemetrySettings settings = env_.settings();
    const auto deployment =
        TelemetryDeployment::forOrigin(status ? status->origin : std::nullopt, settings);
    const std::optional<QString> userID =
        status && status->authenticated && status->user ? status->user->id : std::nullopt;
    const std::optional<QString> email = status ? status->email() : std::nullopt;
    std::weak_ptr<int> life = life_;
    queue_.post([this, life, deployment, userID, email] {
        if (!life.lock())
            return;
        std::optional<Person> person;
        if (userID && !userID->isEmpty() && deployment)
            person = Person{*userID, email, *deployment};
        // A different email alone is no change: it is kept for the next request while the answer
        // stands. Comparing has_value() first ensures that person_ is set wherever its fields are
        // read.
        const bool changed = person.has_value() != person_.has_value() ||
                             (person && (person->userID != person_->userID ||
                                         !(person->deployment == person_->deployment)));
        if (changed) {
            ++request_; // an answer in flight is for someone else
            // Clearing both times lets refresh() below ask at once for the new person; the remote
            // value is off until that answer arrives.
            checked_.reset();
            asked_.reset();
            set(false);
        }
        person_ = person;
        refresh();
    });
}

// A network manager belongs to the thread that creates it, so it is made on first use in
// refresh(), on the queue, and destroyed there by the destructor.
QNetworkAccessManager& CorvaneSearchFlag::network() {
    if (!network_)
        network_ = NetworkManager::make({.stall = std::chrono::seconds(10)});
    return *network_;
}

void CorvaneSearchFlag::refresh() {
    if (!person_)
        return;
    const QDateTime now = env_.clock->now();
    // An answer counts for 3600 seconds: 3599 seconds after it nothing is sent, at 3600 a new
    // request may go out.
    if (checked_ && checked_->secsTo(now) < lifetime.count())
        return;
    // Spaces out attempts that brought no usable answer: one made 59,999 ms ago blocks another,
    // one made 60,000 ms ago doesn't.
    if (asked_ && asked_->msecsTo(now) < std::chrono::milliseconds(retry).count())
        return;
    const auto request = TelemetryGate::evaluationRequest(person_->deployment, person_->userID,
                                                          person_->email, env_.settings());
    if (!request)
        return;
    // Set only once a request exists, so a person for whom none can be built doesn't start the
    // retry wait.
    asked_ = now;
    // Ties the reply to this request; it is dropped if a newer request or a change of person has
    // raised request_ since.
    const quint64 generation = ++request_;
    QNetworkRequest http(request->url);
    if (!request->body.isEmpty())
        http.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply* reply = request->method == "GET"
                               ? network().get(http)
                               : network().sendCustomRequest(http, request->method, request->body);
    std::weak_ptr<int> life = life_;
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, life, reply, generation] {
        reply->deleteLater();
        if (!life.lock() || generation != request_)
            return;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Anything but a 200 leaves the value and checked_ alone, so a later identify() can ask
        // again after the retry wait.
        if (!status.isValid() || status.toInt() != 200)
            return;
        const QByteArray body = reply->readAll();
        checked_ = env_.clock->now();
        set(TelemetryGate::enabled(name, body));
    });
}

void CorvaneSearchFlag::settle() const {
    queue_.sync([] {});
}
