#include "model/SystemErrorText.h"

#include <cerrno>
#include <cstring>

namespace {

struct ErrnoText {
    int nErrno;
    const char* pText;
};

// The codes the files, the serial ports and the sockets of this program
// meet; others go by their names.
const ErrnoText kTexts[] = {
    // Files and devices.
    {ENOENT, "文件不存在"},
    {EACCES, "没有访问权限"},
    {EPERM, "没有访问权限"},
    {EISDIR, "这是一个文件夹"},
    {ENOSPC, "磁盘空间不足"},
    {EDQUOT, "超出磁盘配额"},
    {EROFS, "文件系统只读"},
    {ENXIO, "设备不存在，或管道的另一端没有程序在读取"},
    {EAGAIN, "资源暂时不可用"},
    {EIO, "输入输出错误"},
    {EXDEV, "不能跨文件系统移动文件"},
    {ENAMETOOLONG, "文件名过长"},
    {EEXIST, "文件已存在"},
    {ELOOP, "符号链接层数过多"},
    {ENOTDIR, "路径中有一部分不是文件夹"},
    {EFBIG, "文件过大"},
    {EOVERFLOW, "文件过大"},
    {EBUSY, "设备或资源忙"},
    {ETXTBSY, "文件正在使用中"},
    {EPIPE, "管道或连接的另一端已关闭"},
    {EMFILE, "打开的文件过多"},
    {ENFILE, "系统打开的文件过多"},
    {ENOMEM, "内存不足"},
    {EINVAL, "参数无效"},
    {EBADF, "文件描述符无效"},
    {ENODEV, "设备不存在"},
    {ENOTEMPTY, "文件夹不为空"},
    {EMLINK, "链接过多"},
    {EOPNOTSUPP, "不支持该操作"},
    {ETIMEDOUT, "操作超时"},
    {EINTR, "操作被中断"},
    {ESTALE, "网络文件已失效"},
    {ENOTTY, "不是串口设备"},
    {ENOSYS, "系统不支持该功能"},
    {EILSEQ, "无效的字节序列"},
    {ERANGE, "数值超出范围"},
    // Sockets.
    {EADDRINUSE, "地址已被占用"},
    {EADDRNOTAVAIL, "本机没有这个地址"},
    {EAFNOSUPPORT, "系统不支持这类地址"},
    {EPROTONOSUPPORT, "系统不支持该协议"},
    {ENOTSOCK, "不是网络连接"},
    {ENETDOWN, "网络已停用"},
    {ENETUNREACH, "网络不可达"},
    {ENETRESET, "网络重置了连接"},
    {EHOSTDOWN, "主机已关机"},
    {EHOSTUNREACH, "主机不可达"},
    {ECONNREFUSED, "连接被拒绝"},
    {ECONNRESET, "连接被对方重置"},
    {ECONNABORTED, "连接被中止"},
    {ENOTCONN, "没有连接"},
    {EISCONN, "已经连接"},
    {ESHUTDOWN, "连接已关闭发送"},
    {ENOBUFS, "系统缓冲区不足"},
    {EMSGSIZE, "消息过长"},
    {EALREADY, "操作已在进行"},
    {EINPROGRESS, "操作未在时限内完成"},
    {ECANCELED, "操作已取消"},
};

}  // namespace

std::string SystemErrorText(int nErrno)
{
    for (const ErrnoText& entry : kTexts) {
        if (entry.nErrno == nErrno)
            return entry.pText;
    }
    const std::string number = "（代码 " + std::to_string(nErrno) + "）";
    const char* pName = strerrorname_np(nErrno);
    return pName ? "系统错误 " + std::string(pName) + number : "系统错误" + number;
}
