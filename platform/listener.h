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

#include <memory>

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

}  // namespace eng
