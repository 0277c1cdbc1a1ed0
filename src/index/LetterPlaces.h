#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// A letter's places in the rows that the near statements of both full-text tables match it in,
// read once for both: each reads them from the exact table's prefix lists, in a pass over every
// list whatever rows it keeps, so one pass for both tables' rows costs what one table's does.
// The statements run side by side on their own connections; the last of them to come reads for
// all, while the others wait. One that will not come withdraws (its Party ends), and one that
// has waited too long (its statement's reader may be held up) reads for itself. Used from the
// index's threads, for the statements of one search.
class LetterPlaces {
public:
    // Each row's places of the letter (column << 32 | offset), in order.
    using Places = std::map<std::int64_t, std::vector<std::int64_t>>;
    using Held = std::shared_ptr<const Places>;
    // Reads the places in these rows; none when it fails.
    using Read = std::function<std::optional<Places>(const std::vector<std::int64_t>& rows)>;

    explicit LetterPlaces(int parties,
                          std::chrono::milliseconds patience = std::chrono::milliseconds(250));

    // One statement's part: it asks once, or withdraws as it ends without asking.
    class Party {
    public:
        explicit Party(std::shared_ptr<LetterPlaces> shared) : shared_(std::move(shared)) {}
        ~Party();
        Party(const Party&) = delete;
        Party& operator=(const Party&) = delete;
        // The places in these rows (and maybe others), read once for every party, or by `read`
        // alone without a share; none when the read fails or `stop` said to stop.
        Held of(const std::vector<std::int64_t>& rows, const Read& read,
                const std::function<bool()>& stop);

    private:
        std::shared_ptr<LetterPlaces> shared_;
        bool asked_ = false;
    };

private:
    Held ask(const std::vector<std::int64_t>& rows, const Read& read,
             const std::function<bool()>& stop);
    void withdraw();

    std::mutex mutex_;
    std::condition_variable done_;
    int waiting_; // parties yet to ask or withdraw
    std::chrono::milliseconds patience_;
    std::vector<std::int64_t> rows_; // every asking party's
    bool reading_ = false, read_ = false;
    Held places_;
};
