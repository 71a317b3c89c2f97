#include "publish/MqttPublisher.h"

#include <mosquitto.h>

#include <cerrno>

#include <chrono>
#include <thread>

#include "model/SystemErrorText.h"
#include "model/Translate.h"

namespace {

std::once_flag s_libInit;

std::string Where(const MqttAddress& address) { return FormatMqttAddress(address); }

// The library's results in the user's words; its own texts are English.
std::string ResultText(int rc, int nErrno)
{
    switch (rc) {
    case MOSQ_ERR_SUCCESS: return TR("代理关闭了连接");
    case MOSQ_ERR_NOMEM: return TR("内存不足");
    case MOSQ_ERR_PROTOCOL: return TR("代理的应答不合协议");
    case MOSQ_ERR_NO_CONN:
    case MOSQ_ERR_CONN_REFUSED: return TR("连接被拒绝");
    case MOSQ_ERR_CONN_LOST: return TR("连接已断开");
    case MOSQ_ERR_TLS: return TR("TLS 握手失败");
    case MOSQ_ERR_AUTH: return TR("用户名或密码不被接受");
    case MOSQ_ERR_EAI: return TR("无法解析主机名");
    case MOSQ_ERR_KEEPALIVE: return TR("代理在保活时间内没有应答");
    case MOSQ_ERR_ERRNO: return SystemErrorText(nErrno);
    default: return FormatText(TR("错误 %1"), {std::to_string(rc)});
    }
}

std::string ConnackText(int rc)
{
    switch (rc) {
    case 1: return TR("不支持的协议版本");
    case 2: return TR("客户端标识不被接受");
    case 3: return TR("代理暂不可用");
    case 4: return TR("用户名或密码错误");
    case 5: return TR("没有授权");
    default: return FormatText(TR("代码 %1"), {std::to_string(rc)});
    }
}

}  // namespace

CMqttPublisher::CMqttPublisher()
{
    // The library's global set-up, once per process; it is never torn down
    // while a publisher may still run.
    std::call_once(s_libInit, [] { mosquitto_lib_init(); });
}

CMqttPublisher::~CMqttPublisher()
{
    if (m_pMosq) {
        mosquitto_disconnect(m_pMosq);
        if (m_bLoopStarted)
            mosquitto_loop_stop(m_pMosq, true);
        mosquitto_destroy(m_pMosq);
    }
}

bool CMqttPublisher::Start(const MqttSettings& settings, std::string* pError)
{
    m_settings = settings;
    auto fail = [&](const std::string& why) {
        if (pError)
            *pError = FormatText(TR("无法使用 MQTT 代理 %1：%2"), {Where(settings.address), why});
        return false;
    };
    m_pMosq =
        mosquitto_new(settings.strClientId.empty() ? nullptr : settings.strClientId.c_str(), true, this);
    if (!m_pMosq)
        return fail(TR("无法创建 MQTT 客户端"));
    mosquitto_connect_callback_set(m_pMosq, &CMqttPublisher::ConnectCallback);
    mosquitto_disconnect_callback_set(m_pMosq, &CMqttPublisher::DisconnectCallback);
    // Back within 2 s of the broker's return: try every second.
    mosquitto_reconnect_delay_set(m_pMosq, 1, 1, false);
    // Room for a whole queue in flight, so that QoS 1 never waits on acks.
    mosquitto_max_inflight_messages_set(m_pMosq, 0);
    if (!settings.strUser.empty() &&
        mosquitto_username_pw_set(m_pMosq, settings.strUser.c_str(),
                                  settings.strPassword.empty() ? nullptr : settings.strPassword.c_str()) !=
            MOSQ_ERR_SUCCESS)
        return fail(TR("用户名或密码无效"));
    if (settings.address.bTls) {
        if (mosquitto_int_option(m_pMosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1) != MOSQ_ERR_SUCCESS)
            return fail(TR("此 libmosquitto 不支持 TLS"));
    }
    const int rc =
        mosquitto_connect_async(m_pMosq, settings.address.strHost.c_str(), settings.address.nPort, 30);
    if (rc == MOSQ_ERR_INVAL)
        return fail(TR("地址无效"));
    if (rc != MOSQ_ERR_SUCCESS)
        OnDisconnect(rc);  // away now; the loop tries again
    if (mosquitto_loop_start(m_pMosq) != MOSQ_ERR_SUCCESS)
        return fail(TR("无法启动 MQTT 线程"));
    m_bLoopStarted = true;
    return true;
}

void CMqttPublisher::Publish(const std::string& topic, const std::string& payload)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back({topic, payload});
    while (m_queue.size() > kMaxQueued) {
        m_queue.pop_front();
        ++m_nDropped;
    }
    if (m_bConnected)
        Flush();
}

void CMqttPublisher::Flush()
{
    while (!m_queue.empty() && m_bConnected) {
        const Message& message = m_queue.front();
        const int rc = mosquitto_publish(m_pMosq, nullptr, message.strTopic.c_str(),
                                         static_cast<int>(message.strPayload.size()),
                                         message.strPayload.data(), m_settings.nQos, false);
        if (rc == MOSQ_ERR_NO_CONN || rc == MOSQ_ERR_CONN_LOST || rc == MOSQ_ERR_NOMEM)
            return;  // kept for when the broker is back
        if (rc == MOSQ_ERR_SUCCESS)
            ++m_nSent;
        else
            ++m_nDropped;  // a message the broker can never take (too large, bad topic)
        m_queue.pop_front();
    }
}

void CMqttPublisher::Finish(int nWaitMs)
{
    if (!m_pMosq)
        return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(nWaitMs);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_bConnected)
                Flush();
            // A broker that is away is not waited for: the run ends when
            // the user asked, and what is queued counts as dropped. One
            // that has not yet answered the connect is: a short run ends
            // before a loaded machine's connect completes.
            const bool bAway = !m_bConnected && m_bToldAway;
            if (m_queue.empty() || bAway || std::chrono::steady_clock::now() >= until)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // What mosquitto_publish took goes out before the disconnect: the
    // library writes in order on its thread.
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nDropped += m_queue.size();
        m_queue.clear();
        m_bConnected = false;
        m_bToldAway = true;  // no line for our own disconnect
    }
    mosquitto_disconnect(m_pMosq);
    if (m_bLoopStarted)
        mosquitto_loop_stop(m_pMosq, false);
    m_bLoopStarted = false;
}

size_t CMqttPublisher::GetDropped() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nDropped;
}

size_t CMqttPublisher::GetQueued() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size();
}

size_t CMqttPublisher::GetSent() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nSent;
}

bool CMqttPublisher::IsConnected() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bConnected;
}

void CMqttPublisher::OnConnect(int rc)
{
    std::string line;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (rc != 0) {
            // Refused by the broker (credentials, client id): said once per change.
            if (!m_bToldAway)
                line =
                    FormatText(TR("MQTT 代理 %1 拒绝连接：%2"), {Where(m_settings.address), ConnackText(rc)});
            m_bToldAway = true;
        } else {
            m_bConnected = true;
            m_bToldAway = false;
            line = FormatText(m_bEverConnected ? TR("MQTT 代理 %1 已重新连接") : TR("MQTT 代理 %1 已连接"),
                              {Where(m_settings.address)});
            m_bEverConnected = true;
            Flush();
        }
    }
    if (!line.empty() && m_stateLine)
        m_stateLine(line);
}

void CMqttPublisher::OnDisconnect(int rc)
{
    std::string line;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool bWas = m_bConnected;
        m_bConnected = false;
        if (bWas || !m_bToldAway) {
            line = FormatText(bWas ? TR("MQTT 代理 %1 的连接已断开（%2），消息暂存（至多 %3 条），每秒重试")
                                   : TR("MQTT 代理 %1 无法连接（%2），消息暂存（至多 %3 条），每秒重试"),
                              {Where(m_settings.address), ResultText(rc, errno), std::to_string(kMaxQueued)});
            m_bToldAway = true;
        }
    }
    if (!line.empty() && m_stateLine)
        m_stateLine(line);
}

void CMqttPublisher::ConnectCallback(struct mosquitto*, void* pSelf, int rc)
{
    static_cast<CMqttPublisher*>(pSelf)->OnConnect(rc);
}

void CMqttPublisher::DisconnectCallback(struct mosquitto*, void* pSelf, int rc)
{
    static_cast<CMqttPublisher*>(pSelf)->OnDisconnect(rc);
}
