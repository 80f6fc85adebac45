#pragma once
// The downloads of one web view: requests run on a few worker threads of the
// view's own; each finished request leaves its answer in the queue and calls
// the notifier (which posts a message to the view), so the view takes the
// answers on its own thread. Stopping cancels what runs, drops what waits and
// joins the workers.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/web/HttpRequest.h"
#include "platform/web/WebImage.h"

namespace platform::web {

struct FetchResult {
    uint64_t id = 0;
    HttpResponse response;
    // A picture asked for as one, decoded on the worker (null when it was
    // not asked for, not had or does not decode).
    std::shared_ptr<WebImage> image;
};

class FetchQueue {
public:
    explicit FetchQueue(std::function<void()> notify) : m_notify(std::move(notify)) {}
    ~FetchQueue() { Stop(); }
    FetchQueue(const FetchQueue&) = delete;
    FetchQueue& operator=(const FetchQueue&) = delete;

    // Starts a request; its answer comes back with this id, with the body
    // decoded as a picture when asked.
    void Start(uint64_t id, HttpRequest request, bool decodePicture = false);
    // An answer made without the network (a page of our own), delivered the
    // same way, after the caller has returned.
    void Deliver(FetchResult result);
    // Cancels the running requests and drops the waiting ones; their answers
    // (cancelled) may still come and are to be ignored by id.
    void CancelAll();
    std::vector<FetchResult> TakeResults();
    void Stop();

private:
    struct Job {
        uint64_t id = 0;
        HttpRequest request;
        bool decodePicture = false;
        std::shared_ptr<std::atomic<bool>> cancel;
    };
    void WorkerLoop();

    static constexpr size_t kMaxWorkers = 4;
    std::function<void()> m_notify;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Job> m_pending;
    std::vector<std::shared_ptr<std::atomic<bool>>> m_running;
    std::vector<FetchResult> m_done;
    std::vector<std::thread> m_workers;
    size_t m_idle = 0;
    bool m_stopping = false;
};

} // namespace platform::web
