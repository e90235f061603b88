// Cooperative threads: one OS thread per procedure, one baton handed
// between them and the backend, the wait for a modal answer, and the
// program's end once its first thread's procedure returns.
#include "platform/runtime/scheduler.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/runtime/window_backend.h"

namespace rt {

namespace detail {
struct ThreadState {
  int id = 0;
  Procedure proc;
  std::size_t stack = 0;
  pthread_t handle{};
  bool started = false;
  bool done = false;
  bool cancel = false;  // unwind at the next wait
  std::function<bool()> ready;
  bool haveAnswer = false;
  int answerValue = 0;
  std::string answerText;
  // Its own wake: handing the baton on wakes only the thread that gets it.
  std::condition_variable cv;
};
}  // namespace detail

namespace {
using detail::ThreadState;

// 25,000 bytes was enough for the original runtime; C++ with the standard
// library and SQLite needs far more on a 64-bit machine.
constexpr std::size_t kStackFloor = 1u << 20;
constexpr std::size_t kDefaultStack = 8u << 20;

struct Scheduler {
  std::mutex m;
  std::condition_variable backendCv;  // the backend waits here for the baton back
  int holder = 0;  // thread holding the baton, 0 = the backend
  std::map<int, std::unique_ptr<ThreadState>> threads;
  int nextId = 1;
  int lastRun = 0;
  bool finished = false;
  int exitCode = 0;
  std::string haltText;
  // Answer slot for modal requests made outside runtime threads.
  bool mainAnswered = false;
  int mainAnswer = 0;
  std::string mainText;
};

Scheduler& S() {
  static Scheduler* s = new Scheduler;  // never destroyed: threads may outlive statics
  return *s;
}

thread_local ThreadState* self = nullptr;
Backend* gBackend = nullptr;
std::atomic<std::thread::id> gBackendThread{};
// Serialises borrowed turns while there is no backend to hand out the baton.
std::recursive_mutex gNoBackendTurn;

// The windows of the other threads, as the first thread sees them when its
// procedure has ended. Called with the scheduler's lock held.
struct OtherWindows {
  bool waiting = false;          // another thread shows, or may yet show, a window
  std::vector<Window*> unasked;  // windows on top of their thread not yet asked to close
};
OtherWindows otherWindows(const Scheduler& s, int me, const std::set<int>& asked) {
  OtherWindows o;
  for (const auto& [id, t] : s.threads) {
    if (id == me || t->done) continue;
    if (!t->started) {
      o.waiting = true;  // started just before: its window is about to open
      continue;
    }
    Window* top = topWindow(id);
    if (!top) continue;  // a thread without a window: shutdown() ends it
    o.waiting = true;
    if (!asked.count(top->id())) o.unasked.push_back(top);
  }
  return o;
}

// The program ends when its first thread's procedure returns. Every window
// still open on another thread first gets its close request, as from its
// close box, and the first thread waits for each to go: a window may ask the
// user, save, give up what it reserved, or stay open, and the program then
// goes on until it is closed. A window that comes to the top of its thread
// meanwhile (the browse under a form that closed) is asked in its turn.
void closeOtherWindows(ThreadState* me) {
  Scheduler& s = S();
  std::set<int> asked;
  for (;;) {
    OtherWindows o;
    {
      std::unique_lock lk(s.m);
      o = otherWindows(s, me->id, asked);
    }
    if (!o.waiting) return;
    for (Window* w : o.unasked) {
      asked.insert(w->id());
      w->post(EVENT_CLOSEWINDOW);
    }
    // pump() asks with the scheduler's lock held.
    detail::yieldUntil([&] {
      OtherWindows now = otherWindows(s, me->id, asked);
      return !now.waiting || !now.unasked.empty();
    });
  }
}

void* threadMain(void* arg) {
  auto* t = static_cast<ThreadState*>(arg);
  self = t;
  Scheduler& s = S();
  {
    std::unique_lock lk(s.m);
    t->cv.wait(lk, [&] { return s.holder == t->id; });
  }
  bool halted = false;
  int code = 0;
  std::string text;
  if (!t->cancel) {
    try {
      t->proc();
      if (t->id == MAIN_THREAD) closeOtherWindows(t);
    } catch (const Halted& h) {
      halted = true;
      code = h.code;
      text = h.text;
    }
  }
  t->proc = nullptr;
  closeWindowsOfThread(t->id);
  {
    std::unique_lock lk(s.m);
    t->done = true;
    if (!t->cancel && !s.finished && (halted || t->id == MAIN_THREAD)) {
      s.finished = true;
      s.exitCode = halted ? code : 0;
      s.haltText = text;
    }
    s.holder = 0;
  }
  s.backendCv.notify_all();
  if (gBackend) gBackend->wake();
  return nullptr;
}

void launch(ThreadState* t) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  std::size_t stack = t->stack == 0 ? kDefaultStack : std::max(t->stack, kStackFloor);
  pthread_attr_setstacksize(&attr, stack);
  if (pthread_create(&t->handle, &attr, threadMain, t) != 0) {
    t->done = true;  // a failed start shows nothing
  }
  t->started = true;
  pthread_attr_destroy(&attr);
}

void joinDone(std::vector<std::unique_ptr<ThreadState>>& finishedThreads) {
  for (auto& t : finishedThreads)
    if (t->started && t->handle) pthread_join(t->handle, nullptr);
  finishedThreads.clear();
}

}  // namespace

namespace detail {
ThreadState* current() { return self; }

void notifyReady() {
  if (gBackend) gBackend->wake();
}

std::vector<void (*)()>& waitHooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}

void beforeEveryWait(void (*release)()) { waitHooks().push_back(release); }

void releaseBeforeWaiting() {
  for (void (*release)() : waitHooks()) release();
}

std::vector<void (*)()>& reclaimHooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}

void afterEveryWait(void (*reclaim)()) { reclaimHooks().push_back(reclaim); }

void reclaimAfterWaiting() {
  for (void (*reclaim)() : reclaimHooks()) reclaim();
}

void yieldUntil(const std::function<bool()>& ready) {
  ThreadState* t = self;
  if (!t) return;  // not a runtime thread: nothing to hand over
  releaseBeforeWaiting();
  Scheduler& s = S();
  std::unique_lock lk(s.m);
  t->ready = ready;
  s.holder = 0;
  s.backendCv.notify_all();
  t->cv.wait(lk, [&] { return s.holder == t->id; });
  t->ready = nullptr;
  lk.unlock();
  reclaimAfterWaiting();
  if (t->cancel) throw Halted{0, ""};
}
}  // namespace detail

void setBackend(Backend* b) {
  gBackend = b;
  gBackendThread = b ? std::this_thread::get_id() : std::thread::id{};
}
Backend* backend() { return gBackend; }

int start(Procedure proc, std::size_t stack) {
  Scheduler& s = S();
  std::unique_lock lk(s.m);
  auto t = std::make_unique<ThreadState>();
  t->id = s.nextId++;
  t->proc = std::move(proc);
  t->stack = stack;
  int id = t->id;
  s.threads[id] = std::move(t);
  lk.unlock();
  detail::notifyReady();
  return id;
}

int thread() { return self ? self->id : 0; }

bool onBackendThread() { return gBackendThread.load() == std::this_thread::get_id(); }

BorrowedTurn::BorrowedTurn() {
  if (self || onBackendThread()) return;
  if (!gBackend) {
    gNoBackendTurn.lock();
    locked_ = true;
    return;
  }
  Scheduler& s = S();
  std::unique_lock lk(s.m);
  auto t = std::make_unique<ThreadState>();
  t->id = s.nextId++;
  t->started = true;  // no OS thread of ours to launch or join
  t->ready = [] { return true; };
  state_ = t.get();
  s.threads[t->id] = std::move(t);
  lk.unlock();
  detail::notifyReady();
  lk.lock();
  state_->cv.wait(lk, [&] { return s.holder == state_->id; });
  state_->ready = nullptr;
  granted_ = !state_->cancel;
  self = state_;
}

BorrowedTurn::~BorrowedTurn() {
  if (locked_) gNoBackendTurn.unlock();
  if (!state_) return;
  if (granted_) closeWindowsOfThread(state_->id);
  self = nullptr;
  Scheduler& s = S();
  {
    std::unique_lock lk(s.m);
    state_->done = true;  // pump() frees the state
    s.holder = 0;
  }
  s.backendCv.notify_all();
  detail::notifyReady();
}

int pump() {
  Scheduler& s = S();
  std::vector<std::unique_ptr<ThreadState>> finishedThreads;
  int alive = 0;
  gBackendThread = std::this_thread::get_id();
  {
    std::unique_lock lk(s.m);
    if (self) return 0;  // only the backend pumps
    for (;;) {
      if (s.finished) break;
      ThreadState* next = nullptr;
      // Round robin from the thread after the one that ran last, so a busy
      // thread cannot starve the others.
      auto pick = [&](auto from, auto to) {
        for (auto it = from; it != to && !next; ++it) {
          ThreadState* t = it->second.get();
          if (t->done) continue;
          if (!t->started || (t->ready && t->ready())) next = t;
        }
      };
      pick(s.threads.upper_bound(s.lastRun), s.threads.end());
      pick(s.threads.begin(), s.threads.upper_bound(s.lastRun));
      if (!next) break;
      s.lastRun = next->id;
      s.holder = next->id;
      if (!next->started) launch(next);
      if (next->done) {
        s.holder = 0;
        continue;
      }
      next->cv.notify_one();
      s.backendCv.wait(lk, [&] { return s.holder == 0; });
    }
    for (auto it = s.threads.begin(); it != s.threads.end();) {
      if (it->second->done) {
        finishedThreads.push_back(std::move(it->second));
        it = s.threads.erase(it);
      } else {
        ++alive;
        ++it;
      }
    }
  }
  joinDone(finishedThreads);
  return alive;
}

bool finished() {
  std::unique_lock lk(S().m);
  return S().finished;
}
int exitCode() {
  std::unique_lock lk(S().m);
  return S().exitCode;
}
std::string haltText() {
  std::unique_lock lk(S().m);
  return S().haltText;
}

void shutdown() {
  Scheduler& s = S();
  std::vector<std::unique_ptr<ThreadState>> all;
  {
    std::unique_lock lk(s.m);
    // One at a time: each thread unwinds while it holds the baton, so the
    // destructors it runs see a quiet model.
    for (auto& [id, t] : s.threads) {
      if (t->done) continue;
      t->cancel = true;
      if (!t->started) {
        t->done = true;
        continue;
      }
      s.holder = id;
      t->cv.notify_one();
      s.backendCv.wait(lk, [&] { return s.holder == 0; });
    }
    for (auto& [id, t] : s.threads) all.push_back(std::move(t));
    s.threads.clear();
    s.nextId = 1;
    s.lastRun = 0;
    s.finished = false;
    s.exitCode = 0;
    s.haltText.clear();
    s.holder = 0;
  }
  joinDone(all);
  resetWindows();
}

int waitModal(ModalRequest request, std::string* text) {
  detail::releaseBeforeWaiting();  // the box may be answered before this thread yields
  Scheduler& s = S();
  ThreadState* t = self;
  if (!t) {
    {
      std::unique_lock lk(s.m);
      s.mainAnswered = false;
    }
    request.thread = 0;
    int value = request.defaultButton ? request.defaultButton : 0;
    if (gBackend) gBackend->modal(request);
    detail::reclaimAfterWaiting();
    std::unique_lock lk(s.m);
    if (s.mainAnswered) {
      value = s.mainAnswer;
      if (text) *text = s.mainText;
    }
    return value;
  }
  t->haveAnswer = false;
  request.thread = t->id;
  if (gBackend) {
    gBackend->modal(request);
  } else {
    t->haveAnswer = true;
    t->answerValue = request.defaultButton;
  }
  detail::yieldUntil([t] { return t->haveAnswer; });
  if (text) *text = t->answerText;
  return t->answerValue;
}

void answer(int thread, int value, const std::string& text) {
  Scheduler& s = S();
  {
    std::unique_lock lk(s.m);
    if (thread == 0) {
      s.mainAnswered = true;
      s.mainAnswer = value;
      s.mainText = text;
    } else {
      auto it = s.threads.find(thread);
      if (it == s.threads.end()) return;
      it->second->haveAnswer = true;
      it->second->answerValue = value;
      it->second->answerText = text;
    }
  }
  detail::notifyReady();
}

}  // namespace rt
