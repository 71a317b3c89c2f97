#pragma once

// Publishes messages into an MQTT broker through libmosquitto, whose own
// thread keeps the connection and reconnects (every second) while the
// broker is away. Messages wait in a queue of at most kMaxQueued while
// there is no connection; beyond that the oldest are dropped and counted.
// Publish never blocks the caller on the network.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "publish/MqttAddress.h"

struct MqttSettings {
    MqttAddress address;
    int nQos = 0;             // 0 or 1
    std::string strClientId;  // empty: the library makes one
    std::string strUser, strPassword;
};

class CMqttPublisher {
public:
    static constexpr size_t kMaxQueued = 10000;

    CMqttPublisher();
    ~CMqttPublisher();
    CMqttPublisher(const CMqttPublisher&) = delete;
    CMqttPublisher& operator=(const CMqttPublisher&) = delete;

    // A line for each change of state (connected, lost, refused), from the
    // library's thread; set before Start.
    void SetStateLine(std::function<void(const std::string&)> line) { m_stateLine = std::move(line); }

    // Starts the connection in the background. False with a message only for
    // settings the library refuses (a broker that is away is no error).
    bool Start(const MqttSettings& settings, std::string* pError);
    void Publish(const std::string& topic, const std::string& payload);
    // Sends what is queued for at most nWaitMs while connected (at once
    // when the broker is away), then disconnects. Messages still queued
    // count as dropped.
    void Finish(int nWaitMs);

    size_t GetDropped() const;
    size_t GetQueued() const;
    size_t GetSent() const;
    bool IsConnected() const;

private:
    struct Message {
        std::string strTopic, strPayload;
    };
    void Flush();  // under m_mutex
    void OnConnect(int rc);
    void OnDisconnect(int rc);
    static void ConnectCallback(struct mosquitto*, void* pSelf, int rc);
    static void DisconnectCallback(struct mosquitto*, void* pSelf, int rc);

    struct mosquitto* m_pMosq = nullptr;
    MqttSettings m_settings;
    std::function<void(const std::string&)> m_stateLine;
    mutable std::mutex m_mutex;
    std::deque<Message> m_queue;
    bool m_bConnected = false;
    bool m_bEverConnected = false;
    bool m_bToldAway = false;
    bool m_bLoopStarted = false;
    size_t m_nDropped = 0;
    size_t m_nSent = 0;
};
