// A test's hold on a thread pool: its one worker kept busy, so that work started there waits in
// the pool's queue until the test lets it run.
#pragma once

#include <QSemaphore>
#include <QThreadPool>

// Keeps the pool's one worker busy until released, so that a decoding started there waits in the
// pool's queue: whatever the test checks before the release is checked before the picture can
// have arrived. The pool's size comes back as it was.
class HeldPool {
public:
    explicit HeldPool(QThreadPool& pool) : m_pool(pool), m_threads(pool.maxThreadCount())
    {
        pool.waitForDone();
        pool.setMaxThreadCount(1);
        pool.start([this] {
            m_started.release();
            m_gate.acquire();
        });
        m_started.acquire();
    }
    ~HeldPool()
    {
        release();
        m_pool.waitForDone();
        m_pool.setMaxThreadCount(m_threads);
    }
    void release()
    {
        if (m_released) return;
        m_released = true;
        m_gate.release();
    }

private:
    QThreadPool& m_pool;
    int m_threads;
    bool m_released = false;
    QSemaphore m_started;
    QSemaphore m_gate;
};
