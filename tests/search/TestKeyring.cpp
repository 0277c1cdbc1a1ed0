// GLib's headers name members "signals", which Qt's headers define as a keyword, so they come
// first.
// clang-format off
#include <libsecret/secret.h>
// clang-format on

#include "TestKeyring.h"

#include "support/Wait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDir>
#include <QTemporaryDir>

namespace {

const SecretSchema schema = {"com.pelm.corvane.Password",
                             SECRET_SCHEMA_DONT_MATCH_NAME,
                             {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                              {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                              {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                             0,
                             nullptr,
                             nullptr,
                             nullptr,
                             nullptr,
                             nullptr,
                             nullptr,
                             nullptr};

SecretService* service() {
    return secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, nullptr);
}

// The daemon's folders, the same for every start so that a new daemon replaces the old one and
// finds its keyring; removed when the program ends.
const QMap<QString, QString>& folders() {
    static QTemporaryDir top;
    static const QMap<QString, QString> made = [] {
        QMap<QString, QString> f{{"HOME", top.path() + "/home"},
                                 {"XDG_DATA_HOME", top.path() + "/data"},
                                 {"XDG_CONFIG_HOME", top.path() + "/config"},
                                 {"XDG_CACHE_HOME", top.path() + "/cache"},
                                 {"XDG_RUNTIME_DIR", top.path() + "/run"}};
        for (const QString& folder : f)
            QDir().mkpath(folder);
        QFile::setPermissions(f["XDG_RUNTIME_DIR"], QFileDevice::ReadOwner |
                                                        QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner);
        return f;
    }();
    return made;
}

void removeOurItems() {
    SecretService* s = service();
    if (!s)
        return;
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, gpointer("service"),
                        gpointer("com.pelm.corvane.menu-bar.vistrel"));
    GList* items =
        secret_service_search_sync(s, &schema, attributes, SECRET_SEARCH_ALL, nullptr, nullptr);
    g_hash_table_unref(attributes);
    for (GList* i = items; i; i = i->next)
        secret_item_delete_sync(static_cast<SecretItem*>(i->data), nullptr, nullptr);
    g_list_free_full(items, g_object_unref);
    g_object_unref(s);
}

} // namespace

TestKeyring& TestKeyring::shared() {
    static TestKeyring keyring;
    return keyring;
}

TestKeyring::TestKeyring() {
    // A daemon the bus starts on its own keeps to the same folders.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QDBusMessage update =
        QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "UpdateActivationEnvironment");
    update << QVariant::fromValue(folders());
    QDBusConnection::sessionBus().call(update);
}

TestKeyring::~TestKeyring() {
    stop();
}

bool TestKeyring::unlocked() const {
    SecretService* s = service();
    if (!s)
        return false;
    secret_service_load_collections_sync(s, nullptr, nullptr);
    bool ready = false;
    GList* collections = secret_service_get_collections(s);
    for (GList* c = collections; c; c = c->next)
        if (!secret_collection_get_locked(static_cast<SecretCollection*>(c->data)))
            ready = true;
    g_list_free_full(collections, g_object_unref);
    g_object_unref(s);
    return ready;
}

bool TestKeyring::start() {
    if (!daemon_ || daemon_->state() != QProcess::Running)
        if (!launch())
            return false;
    if (!unlocked() && !unlock())
        return false;
    removeOurItems();
    return true;
}

bool TestKeyring::launch() {
    stop();
    daemon_ = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = folders().begin(); it != folders().end(); ++it)
        environment.insert(it.key(), it.value());
    daemon_->setProcessEnvironment(environment);
    daemon_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon_->setStandardOutputFile(QProcess::nullDevice());
    daemon_->start("gnome-keyring-daemon",
                   {"--foreground", "--replace", "--unlock", "--components=secrets"});
    if (!daemon_->waitForStarted())
        return false;
    daemon_->write("test-keyring-password");
    daemon_->closeWriteChannel();
    // Asked before this daemon owns its name, the bus would start another one.
    const qint64 pid = daemon_->processId();
    const bool owned = waitUntil(
        [pid] {
            const auto owner =
                QDBusConnection::sessionBus().interface()->servicePid("org.freedesktop.secrets");
            return owner.isValid() && qint64(owner.value()) == pid;
        },
        std::chrono::seconds(20));
    return owned && waitUntil([this] { return unlocked(); }, std::chrono::seconds(20));
}

void TestKeyring::stop() {
    if (!daemon_)
        return;
    daemon_->terminate();
    if (!daemon_->waitForFinished(5000))
        daemon_->kill();
    daemon_->waitForFinished();
    daemon_.reset();
}

bool TestKeyring::lock() {
    SecretService* s = service();
    if (!s)
        return false;
    GList* collections = secret_service_get_collections(s);
    const int locked = secret_service_lock_sync(s, collections, nullptr, nullptr, nullptr);
    g_list_free_full(collections, g_object_unref);
    g_object_unref(s);
    return locked > 0;
}

namespace {

// A secret as the service's plain session carries it.
struct PlainSecret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

QDBusArgument& operator<<(QDBusArgument& out, const PlainSecret& secret) {
    out.beginStructure();
    out << secret.session << secret.parameters << secret.value << secret.contentType;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, PlainSecret& secret) {
    in.beginStructure();
    in >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    in.endStructure();
    return in;
}

} // namespace

Q_DECLARE_METATYPE(PlainSecret)

bool TestKeyring::unlock() {
    qDBusRegisterMetaType<PlainSecret>();
    QDBusMessage open =
        QDBusMessage::createMethodCall("org.freedesktop.secrets", "/org/freedesktop/secrets",
                                       "org.freedesktop.Secret.Service", "OpenSession");
    open << QString("plain") << QVariant::fromValue(QDBusVariant(QString()));
    const QDBusMessage opened = QDBusConnection::sessionBus().call(open);
    if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() < 2)
        return false;
    const PlainSecret secret{
        opened.arguments()[1].value<QDBusObjectPath>(), {}, "test-keyring-password", "text/plain"};
    QDBusMessage unlock = QDBusMessage::createMethodCall(
        "org.freedesktop.secrets", "/org/freedesktop/secrets",
        "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface", "UnlockWithMasterPassword");
    unlock << QVariant::fromValue(QDBusObjectPath("/org/freedesktop/secrets/collection/login"))
           << QVariant::fromValue(secret);
    if (QDBusConnection::sessionBus().call(unlock).type() != QDBusMessage::ReplyMessage)
        return false;
    return waitUntil([this] { return unlocked(); }, std::chrono::seconds(10));
}

std::optional<TestKeyring::Item> TestKeyring::find(const QString& serviceName,
                                                   const QString& account) {
    SecretService* s = service();
    if (!s)
        return std::nullopt;
    const QByteArray name = serviceName.toUtf8(), who = account.toUtf8();
    GHashTable* attributes = secret_attributes_build(&schema, "service", name.constData(),
                                                     "account", who.constData(), nullptr);
    GList* items = secret_service_search_sync(
        s, &schema, attributes, SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS),
        nullptr, nullptr);
    g_hash_table_unref(attributes);
    std::optional<Item> found;
    if (items) {
        auto* item = static_cast<SecretItem*>(items->data);
        Item read;
        gchar* label = secret_item_get_label(item);
        read.label = QString::fromUtf8(label);
        g_free(label);
        read.locked = secret_item_get_locked(item);
        if (SecretValue* value = secret_item_get_secret(item)) {
            gsize length = 0;
            const gchar* data = secret_value_get(value, &length);
            read.secret = QByteArray(data, qsizetype(length));
            secret_value_unref(value);
        }
        found = read;
    }
    g_list_free_full(items, g_object_unref);
    g_object_unref(s);
    return found;
}

bool TestKeyring::add(const QString& serviceName, const QString& account, const QString& label,
                      const QByteArray& secret) {
    SecretValue* value = secret_value_new(secret.constData(), secret.size(), "text/plain");
    const QByteArray name = serviceName.toUtf8(), who = account.toUtf8();
    GHashTable* attributes = secret_attributes_build(&schema, "service", name.constData(),
                                                     "account", who.constData(), nullptr);
    const gboolean stored =
        secret_service_store_sync(nullptr, &schema, attributes, SECRET_COLLECTION_DEFAULT,
                                  label.toUtf8().constData(), value, nullptr, nullptr);
    g_hash_table_unref(attributes);
    secret_value_unref(value);
    return stored;
}
