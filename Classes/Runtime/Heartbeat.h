#pragma once

template<class T> class InstanceSlot;

// Spreads expensive work over frames. A caller takes tickets with request();
// every 0.033 s the heartbeat announces the next ticket through notification
// key 1 (code = the ticket), so at most one job starts per tick. Main thread
// only.
class Heartbeat {
public:
    static Heartbeat* getInstance();
    static void destroyInstance();

    // Hands out n tickets and returns the first (the caller owns first to
    // first + n - 1). Starts the tick when the heartbeat was idle. A negative
    // n counts as 0: the counters only grow.
    int request(int n);
    // The scheduled step: announces the next ticket, stops once all are out.
    void tick(float dt);

private:
    friend class InstanceSlot<Heartbeat>;
    Heartbeat() = default;
    ~Heartbeat();

    int _done = 0;   // the last ticket announced
    int _total = 0;  // the last ticket handed out
};
