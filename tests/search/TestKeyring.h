#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <memory>
#include <optional>

// A real keyring for the tests: gnome-keyring's secret service on the test program's own session
// bus, its login keyring in a folder of the program's, unlocked with a password of the test. One
// daemon serves the whole program; every start begins with no item of ours in it. Also reads and
// writes items directly, as another program would.
class TestKeyring {
public:
    static TestKeyring& shared();
    ~TestKeyring();

    // True once the service answers with its login keyring unlocked.
    bool start();
    // Locks every collection (as the desktop does when the screen locks), and unlocks the login
    // keyring with its password again, as the user would.
    bool lock();
    bool unlock();

    // The item of the service and account, read around our own code.
    struct Item {
        QString label;
        QByteArray secret;
        bool locked = false;
    };
    static std::optional<Item> find(const QString& service, const QString& account);
    static bool add(const QString& service, const QString& account, const QString& label,
                    const QByteArray& secret);

private:
    TestKeyring();
    bool launch();
    void stop();
    bool unlocked() const;
    std::unique_ptr<QProcess> daemon_;
};
