/*
 * Carries one keyed read from its command to its landed reply: a failure may bring a second
 * command on the same worker, and the reply is judged against the account and revision noted at
 * the start. After each wait the owner is checked first, since what land and finish rely on may
 * have gone with it.
 */
#include "companion/KeyedRead.h"

#include "cli/CLIWorker.h"

QCoro::Task<void> KeyedReads::run(QPointer<QObject> owner, const ReadScope* scope, QString reader,
                                  ReadRun run, std::function<void(const ReadReply&)> land,
                                  std::function<void()> finish) {
    CLIGateway* gateway = scope->gateway;
    std::shared_ptr<CLIWorker> worker = gateway->newReader(reader);
    const std::optional<QString> account = run.account ? *run.account : scope->user();
    const int revision = run.sameRevision ? scope->revision() : 0;

    auto first = gateway->attempt(run.arguments, worker, run.timeout, run.background);
    ValueOrError<QByteArray> output = co_await first;
    if (!owner)
        co_return;
    if (run.retry && !output.ok())
        if (std::optional<ReadRun::Retry> retry = run.retry(output.error())) {
            auto second = gateway->attempt(retry->arguments, worker, run.timeout, run.background);
            output = co_await second;
            if (!owner)
                co_return;
            if (output.ok())
                output =
                    ValueOrError<QByteArray>::of([&] { return retry->reshape(output.value()); });
        }

    ReadReply reply{std::move(output), false, worker->isCancelled()};
    reply.current =
        scope->user() == account && (!run.sameRevision || scope->revision() == revision);
    land(reply);
    // Landing can itself destroy the owner, so it is checked again before the reader is ended.
    if (!owner)
        co_return;
    gateway->endReader(reader, worker);
    finish();
}
