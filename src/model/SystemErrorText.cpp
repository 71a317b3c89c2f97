/*
 * Turns an errno value into a phrase for the user. A code found in the table gives its translated
 * text; any other gives a general sentence with the system's symbolic name and the number, or the
 * number alone when there is no name.
 */
#include "model/SystemErrorText.h"

#include <cerrno>
#include <cstring>

#include "model/Translate.h"

namespace {

struct ErrnoText {
    int nErrno;
    // The Chinese source text, which is also the catalogue key; it is translated at lookup, so the
    // table holds no text of a particular language.
    const char* pText;
};

// The codes the files, the serial ports and the sockets of this program
// meet; others go by their names.
const ErrnoText kTexts[] = {
    // Files and devices.
    {ENOENT, N_("文件不存在")},
    {EACCES, N_("没有访问权限")},
    {EPERM, N_("没有访问权限")},
    {EISDIR, N_("这是一个文件夹")},
    {ENOSPC, N_("磁盘空间不足")},
    {EDQUOT, N_("超出磁盘配额")},
    {EROFS, N_("文件系统只读")},
    {ENXIO, N_("设备不存在，或管道的另一端没有程序在读取")},
    {EAGAIN, N_("资源暂时不可用")},
    {EIO, N_("输入输出错误")},
    {EXDEV, N_("不能跨文件系统移动文件")},
    {ENAMETOOLONG, N_("文件名过长")},
    {EEXIST, N_("文件已存在")},
    {ELOOP, N_("符号链接层数过多")},
    {ENOTDIR, N_("路径中有一部分不是文件夹")},
    {EFBIG, N_("文件过大")},
    {EOVERFLOW, N_("文件过大")},
    {EBUSY, N_("设备或资源忙")},
    {ETXTBSY, N_("文件正在使用中")},
    {EPIPE, N_("管道或连接的另一端已关闭")},
    {EMFILE, N_("打开的文件过多")},
    {ENFILE, N_("系统打开的文件过多")},
    {ENOMEM, N_("内存不足")},
    {EINVAL, N_("参数无效")},
    {EBADF, N_("文件描述符无效")},
    {ENODEV, N_("设备不存在")},
    {ENOTEMPTY, N_("文件夹不为空")},
    {EMLINK, N_("链接过多")},
    {EOPNOTSUPP, N_("不支持该操作")},
    {ETIMEDOUT, N_("操作超时")},
    {EINTR, N_("操作被中断")},
    {ESTALE, N_("网络文件已失效")},
    {ENOTTY, N_("不是串口设备")},
    {ENOSYS, N_("系统不支持该功能")},
    {EILSEQ, N_("无效的字节序列")},
    {ERANGE, N_("数值超出范围")},
    // Sockets.
    {EADDRINUSE, N_("地址已被占用")},
    {EADDRNOTAVAIL, N_("本机没有这个地址")},
    {EAFNOSUPPORT, N_("系统不支持这类地址")},
    {EPROTONOSUPPORT, N_("系统不支持该协议")},
    {ENOTSOCK, N_("不是网络连接")},
    {ENETDOWN, N_("网络已停用")},
    {ENETUNREACH, N_("网络不可达")},
    {ENETRESET, N_("网络重置了连接")},
    {EHOSTDOWN, N_("主机已关机")},
    {EHOSTUNREACH, N_("主机不可达")},
    {ECONNREFUSED, N_("连接被拒绝")},
    {ECONNRESET, N_("连接被对方重置")},
    {ECONNABORTED, N_("连接被中止")},
    {ENOTCONN, N_("没有连接")},
    {EISCONN, N_("已经连接")},
    {ESHUTDOWN, N_("连接已关闭发送")},
    {ENOBUFS, N_("系统缓冲区不足")},
    {EMSGSIZE, N_("消息过长")},
    {EALREADY, N_("操作已在进行")},
    {EINPROGRESS, N_("操作未在时限内完成")},
    {ECANCELED, N_("操作已取消")},
};

}  // namespace

// Takes the code as an argument and does not read errno itself, so the caller has to save it
// before another call can change it.
std::string SystemErrorText(int nErrno)
{
    // The first match wins, so a code that is an alias of an earlier one on this platform would
    // never show its own text.
    for (const ErrnoText& entry : kTexts) {
        if (entry.nErrno == nErrno)
            return TranslateText(entry.pText);
    }
    // A GNU extension that returns null for a number it does not know.
    const char* pName = strerrorname_np(nErrno);
    return pName ? FormatText(TR("系统错误 %1（代码 %2）"), {pName, std::to_string(nErrno)})
                 : FormatText(TR("系统错误（代码 %1）"), {std::to_string(nErrno)});
}
