#pragma once

#include <QObject>
#include <QPointer>
#include <type_traits>
#include <utility>
#include <vector>

// The object a view model or item is pointed at (a property set from QML, a ticker it listens
// to), with the connections its owner keeps to it. Pointing it elsewhere drops them all, so no
// signal of the old object reaches the owner any more; connections to the object's parts made
// while following it belong to it too. The central model is followed through CompanionWatch
// instead. Main thread only.
template <typename T> class Follow {
public:
    explicit Follow(QObject* owner) : owner_(owner) {}
    ~Follow() { drop(); }
    Follow(const Follow&) = delete;
    Follow& operator=(const Follow&) = delete;

    T* get() const { return target_.data(); }
    operator T*() const { return target_.data(); }
    T* operator->() const { return target_.data(); }

    // Follows this object from now on (none: nothing). False, keeping every connection, when it
    // already was the one followed.
    bool set(T* target) {
        if (target == target_)
            return false;
        drop();
        target_ = target;
        return true;
    }

    // Connects a signal of the object followed (while there is one) to the owner.
    template <typename Signal, typename Slot>
    void on(Signal signal, Slot&& slot, Qt::ConnectionType type = Qt::AutoConnection) {
        on(get(), signal, std::forward<Slot>(slot), type);
    }
    // Connects a signal of another sender (none: nothing), dropped with the object's.
    template <typename Sender, typename Signal, typename Slot>
    void on(const Sender* sender, Signal signal, Slot&& slot,
            Qt::ConnectionType type = Qt::AutoConnection) {
        if (!sender)
            return;
        using Receiver = std::decay_t<Slot>;
        if constexpr (std::is_member_function_pointer_v<Receiver>) {
            using Owner = typename QtPrivate::FunctionPointer<Receiver>::Object;
            connections_.push_back(
                QObject::connect(sender, signal, static_cast<Owner*>(owner_), slot, type));
        } else {
            connections_.push_back(
                QObject::connect(sender, signal, owner_, std::forward<Slot>(slot), type));
        }
    }

private:
    void drop() {
        for (const QMetaObject::Connection& c : connections_)
            QObject::disconnect(c);
        connections_.clear();
    }

    QObject* owner_;
    QPointer<T> target_;
    std::vector<QMetaObject::Connection> connections_;
};
