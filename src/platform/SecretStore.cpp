// GLib's headers name members "signals", which Qt's headers define as a keyword, so they come
// first.
// clang-format off
#include <libsecret/secret.h>
// clang-format on

#include "platform/SecretStore.h"

#include <memory>
#include <vector>

namespace SecretStore {

namespace {

// The name is not matched, so items stored by other tools with the same attributes are found.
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

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using Ref = std::unique_ptr<T, Unref>;

struct Error {
    GError* error = nullptr;
    ~Error() {
        if (error)
            g_error_free(error);
    }
    GError** out() { return &error; }
    bool locked() const {
        return error && g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED);
    }
};

GHashTable* attributesOf(const Item& item) {
    const QByteArray service = item.service.toUtf8();
    const QByteArray account = item.account.toUtf8();
    return secret_attributes_build(&schema, "service", service.constData(), "account",
                                   account.constData(), nullptr);
}

// The items of the attributes, locked ones included; none when the service cannot be reached.
struct Found {
    Ref<SecretService> service;
    std::vector<Ref<SecretItem>> items;
    Status status = Status::ok;
};

Found find(const Item& item) {
    Found found;
    Error error;
    found.service.reset(secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, error.out()));
    if (!found.service) {
        // No secret service on the bus now; it may come up later.
        found.status = Status::locked;
        return found;
    }
    GHashTable* attributes = attributesOf(item);
    Error searching;
    GList* items = secret_service_search_sync(found.service.get(), &schema, attributes,
                                              SECRET_SEARCH_ALL, nullptr, searching.out());
    g_hash_table_unref(attributes);
    for (GList* i = items; i; i = i->next)
        found.items.emplace_back(static_cast<SecretItem*>(i->data));
    g_list_free(items);
    if (searching.error)
        found.status = searching.locked() ? Status::locked : Status::failed;
    return found;
}

Status statusOf(const Error& error) {
    if (!error.error)
        return Status::ok;
    return error.locked() ? Status::locked : Status::failed;
}

} // namespace

Read read(const Item& item) {
    Found found = find(item);
    if (found.status != Status::ok)
        return {found.status, {}};
    if (found.items.empty())
        return {Status::notFound, {}};
    for (const auto& candidate : found.items) {
        if (secret_item_get_locked(candidate.get()))
            continue;
        Error error;
        if (!secret_item_load_secret_sync(candidate.get(), nullptr, error.out()))
            return {statusOf(error), {}};
        SecretValue* value = secret_item_get_secret(candidate.get());
        if (!value)
            return {Status::ok, {}};
        gsize length = 0;
        const gchar* data = secret_value_get(value, &length);
        QByteArray secret(data, qsizetype(length));
        secret_value_unref(value);
        return {Status::ok, secret};
    }
    return {Status::locked, {}};
}

Status write(const Item& item, const QByteArray& secret, const QString& label) {
    Found found = find(item);
    if (found.status != Status::ok)
        return found.status;
    SecretValue* value = secret_value_new(secret.constData(), secret.size(), "text/plain");
    Error error;
    if (!found.items.empty()) {
        SecretItem* existing = found.items.front().get();
        if (secret_item_get_locked(existing)) {
            secret_value_unref(value);
            return Status::locked;
        }
        secret_item_set_secret_sync(existing, value, nullptr, error.out());
    } else {
        Ref<SecretCollection> collection(
            secret_collection_for_alias_sync(found.service.get(), SECRET_COLLECTION_DEFAULT,
                                             SECRET_COLLECTION_NONE, nullptr, error.out()));
        if (!collection) {
            secret_value_unref(value);
            return error.error ? statusOf(error) : Status::failed;
        }
        if (secret_collection_get_locked(collection.get())) {
            secret_value_unref(value);
            return Status::locked;
        }
        GHashTable* attributes = attributesOf(item);
        const QByteArray text = label.toUtf8();
        Ref<SecretItem> made(
            secret_item_create_sync(collection.get(), &schema, attributes, text.constData(), value,
                                    SECRET_ITEM_CREATE_NONE, nullptr, error.out()));
        g_hash_table_unref(attributes);
    }
    secret_value_unref(value);
    return statusOf(error);
}

Status remove(const Item& item) {
    Found found = find(item);
    if (found.status != Status::ok)
        return found.status;
    if (found.items.empty())
        return Status::notFound;
    for (const auto& candidate : found.items)
        if (secret_item_get_locked(candidate.get()))
            return Status::locked;
    for (const auto& candidate : found.items) {
        Error error;
        if (!secret_item_delete_sync(candidate.get(), nullptr, error.out()))
            return statusOf(error);
    }
    return Status::ok;
}

} // namespace SecretStore
