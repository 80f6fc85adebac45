/*
 * Runs HTTP jobs on worker threads that are started only when needed, at most kMaxWorkers of them.
 * All workers share one mutex-guarded state: the waiting jobs, the cancel flags of jobs in flight,
 * the finished results and the count of idle workers. Start queues a job and then either wakes a
 * waiting worker or starts a new one. A worker performs the request without holding the lock,
 * files the result and calls the notifier, and the owner drains the results with TakeResults. Stop
 * flags stopping, cancels, joins every worker and drops unread results; after it, Start and
 * Deliver do nothing.
 */
#include "platform/web/FetchQueue.h"

#include <algorithm>

namespace platform::web {

void FetchQueue::Start(uint64_t id, HttpRequest request, bool decodePicture) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_stopping)
        return;
    m_pending.push_back(Job{id, std::move(request), decodePicture, std::make_shared<std::atomic<bool>>(false)});
    // A thread is added only when no worker is waiting and the cap is not reached; otherwise one
    // waiting worker is woken. With four busy workers the job just waits in m_pending until one of
    // them loops back.
    if (m_idle == 0 && m_workers.size() < kMaxWorkers)
        m_workers.emplace_back([this] { WorkerLoop(); });
    else
        m_wake.notify_one();
}

void FetchQueue::Deliver(FetchResult result) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_stopping)
            return;
        m_done.push_back(std::move(result));
    }
    // The notifier runs after the lock is released, as it is in WorkerLoop, so it never runs while
    // m_lock is held.
    m_notify();
}

void FetchQueue::CancelAll() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_pending.clear();
    // Running jobs are only flagged, not removed; their results can still reach m_done and must be
    // filtered by id by the owner.
    for (auto& flag : m_running)
        *flag = true;
}

std::vector<FetchResult> FetchQueue::TakeResults() {
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<FetchResult> results;
    results.swap(m_done);
    return results;
}

void FetchQueue::Stop() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stopping = true;
        m_pending.clear();
        for (auto& flag : m_running)
            *flag = true;
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers)
        if (worker.joinable())
            worker.join();
    m_workers.clear();
    // Cleared after the joins without the lock, as no worker is left to add to it.
    m_done.clear();
}

void FetchQueue::WorkerLoop() {
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        // The idle count covers exactly the time spent waiting, and Start reads it to decide
        // whether a new thread is needed.
        ++m_idle;
        m_wake.wait(hold, [this] { return m_stopping || !m_pending.empty(); });
        --m_idle;
        if (m_stopping)
            return;
        Job job = std::move(m_pending.front());
        m_pending.pop_front();
        // The flag is listed while the job runs so that CancelAll and Stop can set it from another
        // thread; the shared_ptr keeps it alive for both sides.
        m_running.push_back(job.cancel);
        hold.unlock();
        // The download and the picture decoding below run with the lock released, so other workers
        // and callers are not blocked.
        FetchResult result{job.id, PerformHttp(job.request, job.cancel.get()), nullptr};
        if (job.decodePicture && result.response.Succeeded()) {
            auto image = std::make_shared<WebImage>();
            if (image->Decode(result.response.body))
                result.image = std::move(image);
            // Once a picture was asked for, the raw body is dropped whether or not it decoded, so
            // only the image travels back.
            result.response.body.clear();
        }
        hold.lock();
        m_running.erase(std::find(m_running.begin(), m_running.end(), job.cancel));
        // A worker finishing after Stop began throws its result away and exits instead of filing
        // it.
        if (m_stopping)
            return;
        m_done.push_back(std::move(result));
        hold.unlock();
        m_notify();
        // Locked again because the loop top and the wait expect the lock to be held.
        hold.lock();
    }
}

} // namespace platform::web
