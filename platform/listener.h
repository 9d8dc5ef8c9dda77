#pragma once
// Who a service's late callback belongs to.
//
// Advertising and game-services results arrive on later frames. Each
// request carries a ListenerLife; when its owner is gone by then, the result
// is dropped instead of reaching freed memory:
//   - a component passes itself (`*this`): dropped once its object's
//     destroy has been requested;
//   - other code holds a ListenerToken and passes token.life(): dropped once
//     the token is cancelled or destroyed;
//   - a default ListenerLife always lives (a test's lambdas).

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"
#include "platform/runtime.h"

namespace eng {

class ListenerLife {
public:
    ListenerLife() = default;
    ListenerLife(const Component& owner) : node_(&owner.node()), kind_(Kind::Node) {}
    ListenerLife(NodeRef node) : node_(std::move(node)), kind_(Kind::Node) {}
    explicit ListenerLife(std::weak_ptr<const bool> token) : token_(std::move(token)), kind_(Kind::Token) {}

    bool alive() const {
        switch (kind_) {
        case Kind::Always:
            return true;
        case Kind::Node: {
            const Node* n = node_.get();
            return n && !n->destroyRequested();
        }
        case Kind::Token: {
            const auto live = token_.lock();
            return live && *live;
        }
        }
        return false;
    }

private:
    enum class Kind { Always, Node, Token };
    NodeRef node_;
    std::weak_ptr<const bool> token_;
    Kind kind_ = Kind::Always;
};

// A cancellable owner for callbacks of code that is not a component.
class ListenerToken {
public:
    ListenerToken() = default;
    ListenerToken(const ListenerToken&) = delete;
    ListenerToken& operator=(const ListenerToken&) = delete;
    ListenerToken(ListenerToken&&) = default;
    ListenerToken& operator=(ListenerToken&& o) {
        cancel();
        live_ = std::move(o.live_);
        return *this;
    }
    ~ListenerToken() { cancel(); }

    ListenerLife life() const { return ListenerLife(std::weak_ptr<const bool>(live_)); }
    // Drops every callback that still waits for this token.
    void cancel() {
        if (live_) *live_ = false;
        live_.reset();
    }
    bool active() const { return live_ && *live_; }

private:
    std::shared_ptr<bool> live_ = std::make_shared<bool>(true);
};

// Answers a service delivers on a later frame, in the order they fell due
// and, within one frame, in the order they were queued. A callback that fails
// (throws, as a dereferenced reference that is gone does) is logged as the
// client's, and the answers after it are still delivered.
class LateCalls {
public:
    // Delivered at the beginFrame that is `delayFrames` (at least 1) away.
    void queue(int delayFrames, std::function<void()> deliver) {
        const auto delay = static_cast<std::uint64_t>(std::max(1, delayFrames));
        pending_.push_back({frame_ + delay, order_++, std::move(deliver)});
    }
    void beginFrame(Log& log, std::string_view client) {
        ++frame_;
        // Take the answers that fell due out first: a callback may ask again.
        std::vector<Pending> due;
        auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                           [this](const Pending& p) { return p.dueFrame > frame_; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
        pending_.erase(split, pending_.end());
        std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
            return a.dueFrame != b.dueFrame ? a.dueFrame < b.dueFrame : a.order < b.order;
        });
        for (auto& p : due) {
            try {
                p.deliver();
            } catch (const std::exception& e) {
                log.error("an answer of the " + std::string(client) + " failed: " + e.what());
            } catch (...) {
                log.error("an answer of the " + std::string(client) + " failed: unknown error");
            }
        }
    }
    std::size_t size() const { return pending_.size(); }

private:
    struct Pending {
        std::uint64_t dueFrame;
        std::uint64_t order;
        std::function<void()> deliver;
    };
    std::uint64_t frame_ = 0;
    std::uint64_t order_ = 0;
    std::vector<Pending> pending_;
};

}  // namespace eng
