// A phase that runs beside the others, on a thread of its own: tarn's driver
// writes the report of the states (-v) this way while the tables are packed
// and the code is written, which read nothing the report writes.
//
// The job owns what it is given (the driver moves the automaton into it) and
// lets it go as soon as it has run.  Where no thread can be started, the job
// runs at once on the caller's thread, as it would without this.  finish()
// waits for the job and ends the run as the job's own end did (a diagnostic
// thrown in it is thrown again there); the destructor waits too, so that a
// run ending early by a diagnostic of its own never leaves the job running.
#ifndef TARN_SIDE_JOB_H
#define TARN_SIDE_JOB_H

#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

class SideJob {
public:
    SideJob() = default;
    SideJob(const SideJob &) = delete;
    SideJob &operator=(const SideJob &) = delete;
    ~SideJob() { wait(); }

    template <class F>
    void start(F job) {
        task = std::make_unique<Task<F>>(std::move(job));
        // The thread is handed only this object, so the job is still here
        // when the thread cannot be had.
        try {
            thread = std::thread([this] { work(); });
        } catch (const std::system_error &) {
            work();
            finish();
        }
    }

    void finish() {
        wait();
        if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
    }

private:
    struct Job {
        virtual ~Job() = default;
        virtual void run() = 0;
    };
    template <class F>
    struct Task : Job {
        explicit Task(F f) : fn(std::move(f)) {}
        void run() override { fn(); }
        F fn;
    };

    void work() {
        try {
            task->run();
        } catch (...) {
            failure = std::current_exception();
        }
        task.reset();
    }
    void wait() {
        if (thread.joinable()) thread.join();
    }

    std::unique_ptr<Job> task;
    std::thread thread;
    std::exception_ptr failure;
};

#endif
