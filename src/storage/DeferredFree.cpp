/*
 * Passes projects through a queue to one worker thread that deletes them. Add, Wait and Run share
 * the queue and its flags under one mutex. A single condition variable wakes both the worker and
 * the waiting callers, so every signal goes to all of them.
 */
#include "DeferredFree.h"

#include "CDataStorage.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

class CFreeingThread
{
public:
    static CFreeingThread& Instance()
    {
        static CFreeingThread instance;
        return instance;
    }

    void Add(std::unique_ptr<CDataStorage> project)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The worker starts with the first project; the lock keeps two callers from both starting
        // it.
        if (!worker.joinable())
            worker = std::thread([this] { Run(); });
        pending.push_back(std::move(project));
        changed.notify_all();
    }

    void Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return pending.empty() && !busy; });
    }

    ~CFreeingThread()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            changed.notify_all();
        }
        if (worker.joinable())
            worker.join();
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || !pending.empty(); });
            // An empty queue here means stopping is set; until then, pending projects are still
            // taken and freed.
            if (pending.empty())
                return;
            std::unique_ptr<CDataStorage> project = std::move(pending.front());
            pending.pop_front();
            // Covers the time when the project has left the queue but is not yet freed; without it
            // Wait could return too early.
            busy = true;
            lock.unlock();
            // Freed without the lock, so Add does not wait for a long deletion.
            project.reset();
            lock.lock();
            busy = false;
            changed.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::unique_ptr<CDataStorage>> pending;
    bool busy = false;
    bool stopping = false;
    std::thread worker;
};

} // namespace

void FreeInBackground(std::unique_ptr<CDataStorage> project)
{
    if (project)
        CFreeingThread::Instance().Add(std::move(project));
}

void WaitForBackgroundFrees()
{
    CFreeingThread::Instance().Wait();
}
