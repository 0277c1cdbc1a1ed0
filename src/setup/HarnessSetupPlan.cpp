/*
 * Turns the agent rows and the user's choices into lists of ids to connect and disconnect, words
 * the button for them, and judges the outcome from rows read afterwards. The constructor fills
 * both lists from installed rows, and the later methods work on those lists. Rows are matched by
 * their harness id throughout.
 */
#include "setup/HarnessSetupPlan.h"

namespace {

// The first row with the id decides. An id with no row counts as not connected, so in results() a
// vanished agent fails a connect but fulfils a disconnect.
bool connectedIn(const std::vector<Harness>& rows, const QString& id) {
    for (const Harness& row : rows)
        if (row.harness == id)
            return row.connected;
    return false;
}

} // namespace

// For a connected row, selection and reconnection decide together: selected and in the reconnect
// set, it joins connects; selected only, it is left alone; neither, it joins disconnects. In the
// reconnect set but not selected, it enters no list yet still adds to unconnected. A row that
// isn't connected joins connects only when selected.
HarnessSetupPlan::HarnessSetupPlan(const std::vector<Harness>& harnesses,
                                   const std::set<QString>& selected,
                                   const std::set<QString>& reconnectSet)
    : reconnect(reconnectSet) {
    for (const Harness& row : detected(harnesses)) {
        const bool again = reconnect.count(row.harness) > 0;
        const bool chosen = selected.count(row.harness) > 0;
        if (chosen && (!row.connected || again))
            connects.append(row.harness);
        if (row.connected && !again && !chosen)
            disconnects.append(row.harness);
        if (!row.connected || again)
            ++unconnected;
    }
}

std::vector<Harness> HarnessSetupPlan::detected(const std::vector<Harness>& harnesses) {
    std::vector<Harness> installed;
    for (const Harness& row : harnesses)
        if (row.installed)
            installed.push_back(row);
    return installed;
}

std::set<QString> HarnessSetupPlan::defaultSelection(const std::vector<Harness>& harnesses) {
    std::set<QString> ids;
    for (const Harness& row : detected(harnesses))
        ids.insert(row.harness);
    return ids;
}

QString HarnessSetupPlan::countPhrase(int n) {
    return n == 1 ? QStringLiteral("1 agent") : QStringLiteral("%1 agents").arg(n);
}

QString HarnessSetupPlan::buttonTitle() const {
    if (connects.isEmpty() && disconnects.isEmpty())
        return QStringLiteral("Continue");
    if (connects.isEmpty())
        return QStringLiteral("Disconnect ") + countPhrase(int(disconnects.size()));
    if (disconnects.isEmpty())
        return QStringLiteral("Connect ") + countPhrase(int(connects.size()));
    return QStringLiteral("Save changes");
}

// Sorts the work into four disjoint groups; ids in updating that the plan already changes are
// skipped so they don't count twice. With one new connect, one disconnect and nothing else, groups
// is 2 and total is 2, giving "Save changes to 2 agents".
QString HarnessSetupPlan::buttonTitle(const QStringList& updating,
                                      const std::map<QString, QString>& names) const {
    QStringList fresh, again, others;
    for (const QString& id : connects)
        (reconnect.count(id) ? again : fresh).append(id);
    for (const QString& id : updating)
        if (!connects.contains(id) && !disconnects.contains(id))
            others.append(id);
    int groups = 0, total = 0;
    const std::initializer_list<const QStringList*> all{&fresh, &disconnects, &again, &others};
    for (const QStringList* group : all)
        if (!group->isEmpty()) {
            ++groups;
            total += int(group->size());
        }
    const auto single = [&](const QStringList& ids) {
        if (ids.size() == 1) {
            const auto name = names.find(ids.first());
            return name != names.end() ? name->second : countPhrase(1);
        }
        return countPhrase(int(ids.size()));
    };
    if (groups >= 2) {
        if (!disconnects.isEmpty() || !again.isEmpty())
            return QStringLiteral("Save changes to %1 agents").arg(total);
        return QStringLiteral("Set up %1 agents").arg(total);
    }
    if (!others.isEmpty())
        return QStringLiteral("Enable connectors in ") + single(others);
    // At most one group is filled here, so with again and others empty the plain title can only
    // name connects, name disconnects or say "Continue".
    if (again.isEmpty())
        return buttonTitle();
    return QStringLiteral("Update ") + single(again);
}

std::map<QString, bool> HarnessSetupPlan::results(const std::vector<Harness>& after,
                                                  const std::set<QString>& foreign) const {
    std::map<QString, bool> out;
    // A reconnected agent was connected beforehand, so being connected proves nothing by itself;
    // it must also be absent from foreign.
    for (const QString& id : connects)
        out[id] = connectedIn(after, id) && (!reconnect.count(id) || !foreign.count(id));
    for (const QString& id : disconnects)
        out[id] = !connectedIn(after, id);
    return out;
}

// Without results only the finished ids count; a false result never removes an id that is already
// in finished.
std::set<QString> HarnessSetupPlan::written(const std::optional<std::map<QString, bool>>& results,
                                            const std::set<QString>& finished) {
    std::set<QString> done = finished;
    if (results)
        for (const auto& [id, ok] : *results)
            if (ok)
                done.insert(id);
    return done;
}
