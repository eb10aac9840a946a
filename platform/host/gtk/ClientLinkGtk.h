// The host's hold on a client (a BWindow or a BFilePanel) that another thread may delete.
// The main thread calls the client only through With(); the owner's thread calls Clear()
// before the client goes away, which waits for a call in progress (each is short or
// bounded by its contract) and makes every later With() a no-op.
#pragma once

#include <mutex>

namespace pellorin::host {

template<typename Client> class ClientLinkGtk {
public:
    explicit ClientLinkGtk(Client* client) : fClient(client) {}

    template<typename Function> void With(Function&& function)
    {
        std::lock_guard lock(fLock);
        if (fClient != nullptr)
            function(*fClient);
    }

    void Clear()
    {
        std::lock_guard lock(fLock);
        fClient = nullptr;
    }

private:
    std::mutex fLock;
    Client* fClient;
};

}   // namespace pellorin::host
