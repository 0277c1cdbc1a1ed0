#pragma once

#include <QByteArray>
#include <QString>

// Generic passwords in the desktop's secret service (the keyring), found by their service and
// account attributes. Nothing here ever asks the user to unlock a keyring: a locked item or
// collection is reported as locked and left alone. Blocking (a D-Bus round trip); any thread.
namespace SecretStore {

enum class Status {
    ok,
    notFound,
    // Locked, or no secret service answers now; a later call may succeed.
    locked,
    failed,
};

struct Item {
    QString service;
    QString account;
};

struct Read {
    Status status = Status::failed;
    QByteArray secret; // with ok only
};

Read read(const Item& item);
// Replaces the secret of an existing item (its label stays) or adds one with the label to the
// default collection.
Status write(const Item& item, const QByteArray& secret, const QString& label);
// Deletes every item of the attributes; notFound when there was none.
Status remove(const Item& item);

} // namespace SecretStore
