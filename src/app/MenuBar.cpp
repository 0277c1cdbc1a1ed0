#include "app/MenuBar.h"

#include "app/CompanionWiring.h"
#include "app/DevelopmentTint.h"
#include "companion/Companion.h"
#include "graphics/PelmStatusImage.h"
#include "platform/StatusItem.h"
#include "policy/PolicyAccess.h"

namespace {

StatusItem::Image renderer(StatusImage image) {
    return [image = std::move(image)](qreal scale, const QColor& color) {
        return image.render(scale, color);
    };
}

} // namespace

MenuBar::MenuBar(LaunchOptions options, Services services, QObject* parent)
    : QObject(parent), options_(std::move(options)), services_(std::move(services)) {
    if (!services_.makeCompanion)
        services_.makeCompanion = [](const LaunchOptions& options) {
            auto companion = std::make_unique<Companion>(options, CompanionWiring::services());
            companion->setHooks(CompanionWiring::hooks());
            return companion;
        };
    if (!services_.makeItem)
        services_.makeItem = [] {
            return std::make_unique<StatusItem>();
        };
    if (!services_.readPolicy)
        services_.readPolicy = [] {
            return PolicyAccess::read();
        };
    if (!services_.now)
        services_.now = [] {
            return HistoryRange::currentMoment();
        };
    if (!services_.calendar)
        services_.calendar = [] {
            return Calendar::local();
        };
    if (!services_.tint)
        services_.tint = DevelopmentTint::color();
    panelVisible = [this] {
        return panelShown_;
    };
    schedulePlace = [] {
    };
}

MenuBar::~MenuBar() {
    // The item goes first so no click reaches a model being destroyed.
    item_.reset();
}

std::function<std::optional<MenuController::Model>(const std::optional<PolicySnapshot>&)>
MenuBar::starter(std::unique_ptr<MenuBar>& holder) {
    return [&holder](const std::optional<PolicySnapshot>& expected) {
        if (!holder) {
            MenuController* delegate = MenuController::shared();
            holder = std::make_unique<MenuBar>(delegate ? delegate->options() : LaunchOptions());
        }
        return holder->start(expected);
    };
}

std::optional<MenuController::Model> MenuBar::start(const std::optional<PolicySnapshot>& expected) {
    if (item_)
        return model();
    if (expected && services_.readPolicy() != *expected)
        return std::nullopt;
    companion_ = services_.makeCompanion(options_);
    item_ = services_.makeItem();
    connect(item_.get(), &StatusItem::clicked, this, &MenuBar::toggle);
    item_->setAccessibleName(QStringLiteral("Pelm Corvane spend"));
    buildPipeline();
    return model();
}

MenuController::Model MenuBar::model() {
    Companion* c = companion_.get();
    MenuController::Model m;
    m.notice = [c] {
        return c->notice();
    };
    m.setNotice = [c](const std::optional<QString>& text) {
        c->setNotice(text);
    };
    m.setLoginEnabled = [c](bool on) {
        c->setLoginEnabled(on);
    };
    m.setTelemetryAllowed = [c](bool allowed) {
        c->setTelemetryAllowed(allowed);
    };
    m.cancelSignIn = [c] {
        c->cancelSignIn();
    };
    m.busy = [c] {
        return c->busy() || c->signingIn() || c->signingOut() ||
               c->gateway().cliInstall().which == CLIGateway::InstallState::Case::working ||
               !c->restartingSessions().empty() || !c->updatingHarnesses().empty();
    };
    m.shutdown = [c] {
        c->shutdown();
    };
    return m;
}

int MenuBar::restartCount() const {
    return int(companion_->restartSessions().size() + companion_->restartApps().size());
}

void MenuBar::buildPipeline() {
    lastSignInWarning_ = companion_->signInWarning();
    lastRestartCount_ = restartCount();
    connect(companion_.get(), &Companion::changed, this, [this](Companion::Field field) {
        using F = Companion::Field;
        switch (field) {
        case F::usage:
        case F::statusDisplay:
        case F::aiSpend:
        case F::rangeSpend:
        case F::rangeUsage:
        case F::historyRange:
            updateStatus();
            break;
        case F::status:
        case F::sessionExpired:
            // The warning counts only when it turns on or off.
            if (companion_->signInWarning() != lastSignInWarning_) {
                lastSignInWarning_ = companion_->signInWarning();
                updateStatus();
            }
            break;
        case F::restartSessions:
        case F::restartApps:
            if (restartCount() != lastRestartCount_) {
                lastRestartCount_ = restartCount();
                updateStatus();
            }
            break;
        default:
            break;
        }
    });
    updateStatus();
}

void MenuBar::updateStatus() {
    if (!companion_ || !item_)
        return;
    ++statusUpdates_;
    const Companion& c = *companion_;
    const StatusPresentation::Inputs inputs{c.usage(),      c.statusDisplay(),  c.aiSpend(),
                                            c.rangeSpend(), lastSignInWarning_, lastRestartCount_,
                                            c.rangeUsage(), c.historyRange()};
    StatusPresentation next =
        StatusPresentation::make(inputs, services_.now(), services_.calendar(), *services_.tint);

    const bool changed = next.mayResize(
        {item_->title().text, item_->hasImage(), showingSignInWarning_, showingRestartWarning_});
    showingSignInWarning_ = next.signInWarning;
    showingRestartWarning_ = next.restartWarning;

    switch (next.image) {
    case StatusPresentation::Image::signInWarning:
        item_->setImage(renderer(PelmStatusImage::signInWarning()));
        break;
    case StatusPresentation::Image::restartWarning:
        item_->setImage(renderer(PelmStatusImage::restartWarning()));
        break;
    case StatusPresentation::Image::gauge:
        item_->setImage(renderer(PelmStatusImage::image(next.used, next.budget)));
        break;
    case StatusPresentation::Image::none:
        item_->setImage({});
        break;
    }
    item_->setTitle({next.title, next.tint, next.tint ? QFont::DemiBold : QFont::Medium});
    item_->setAccessibleName(next.accessibilityLabel);
    item_->setToolTip(next.toolTip);
    presentation_ = std::move(next);

    if (changed && panelVisible())
        schedulePlace();
}

void MenuBar::toggle(const QRect& anchor) {
    lastAnchor_ = anchor;
    panelShown_ = !panelShown_;
    if (companion_)
        companion_->panelVisible(panelShown_);
}
