<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>Tavrin</name>
    <message numerus="yes">
        <source>

另有 %1 个寄存器没有恢复，见窗口中的表。</source>
        <translation>
            <numerusform>

%1 more register was not restored; see the table in the window.</numerusform>
            <numerusform>

%1 more registers were not restored; see the table in the window.</numerusform>
        </translation>
    </message>
    <message>
        <source> 和 </source>
        <translation> and </translation>
    </message>
    <message>
        <source> 或 </source>
        <translation> or </translation>
    </message>
    <message>
        <source>%1 ms：%2</source>
        <translation>%1 ms: %2</translation>
    </message>
    <message>
        <source>%1 ms：%2 在运行结束前没有应答这一时刻起的轮询</source>
        <translation>%1 ms: %2 answered none of the polls from this time on before the run ended</translation>
    </message>
    <message>
        <source>%1 不带参数：“%2”</source>
        <translation>%1 takes no arguments: '%2'</translation>
    </message>
    <message numerus="yes">
        <source>%1 个提示</source>
        <translation>
            <numerusform>%1 note</numerusform>
            <numerusform>%1 notes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 个警告</source>
        <translation>
            <numerusform>%1 warning</numerusform>
            <numerusform>%1 warnings</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 个过程，%2 个函数条件，%3 条条件箭头，%4 条调用/转跳箭头</source>
        <translation>procedures: %1, function conditions: %2, condition arrows: %3, call/jump arrows: %4</translation>
    </message>
    <message>
        <source>%1 个过程，%2 个条件</source>
        <translation>procedures: %1, conditions: %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 个连接</source>
        <translation>
            <numerusform>%1 connection</numerusform>
            <numerusform>%1 connections</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 个错误</source>
        <translation>
            <numerusform>%1 error</numerusform>
            <numerusform>%1 errors</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 关闭了连接：%2</source>
        <translation>%1 closed the connection: %2</translation>
    </message>
    <message>
        <source>%1 写入 %2 被拒绝：%3</source>
        <translation>%1: writing %2 was refused: %3</translation>
    </message>
    <message>
        <source>%1 写入 %2，%3</source>
        <translation>%1: wrote %2, %3</translation>
    </message>
    <message>
        <source>%1 写入 %2，%3。</source>
        <translation>%1: wrote %2, %3.</translation>
    </message>
    <message>
        <source>%1 写入 %2，读回 %3：驱动器没有保留写入的值</source>
        <translation>%1: wrote %2, read back %3: the drive did not keep the value written</translation>
    </message>
    <message>
        <source>%1 写入 %2，读回 %3：驱动器没有保留写入的值。</source>
        <translation>%1: wrote %2, read back %3: the drive did not keep the value written.</translation>
    </message>
    <message>
        <source>%1 在 %2 ms 内没有应答：%3</source>
        <translation>%1 did not answer within %2 ms: %3</translation>
    </message>
    <message numerus="yes">
        <source>%1 字节</source>
        <translation>
            <numerusform>%1 byte</numerusform>
            <numerusform>%1 bytes</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 未写入（已取消）</source>
        <translation>%1 not written (cancelled)</translation>
    </message>
    <message>
        <source>%1 未写入：%2</source>
        <translation>%1 not written: %2</translation>
    </message>
    <message>
        <source>%1 未写入：连接已中断</source>
        <translation>%1 not written: the connection was lost</translation>
    </message>
    <message numerus="yes">
        <source>%1 的应答不完整（%2 ms 内只收到 %3 字节）：%4</source>
        <translation>
            <numerusform>%1 answered incompletely (only %3 byte within %2 ms): %4</numerusform>
            <numerusform>%1 answered incompletely (only %3 bytes within %2 ms): %4</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 的应答不完整（%2 ms 内只收到 %3 字节，应为 %4 字节）：%5</source>
        <translation>%1 answered incompletely (only %3 of %4 bytes within %2 ms): %5</translation>
    </message>
    <message>
        <source>%1 的应答无效（%2）：%3</source>
        <translation>%1 gave an answer that is not valid (%2): %3</translation>
    </message>
    <message>
        <source>%1 秒内另有 %2 个连接打开、%3 个关闭（现有 %4 个连接）</source>
        <translation>in %1 s, %2 more connections opened and %3 closed (connections open: %4)</translation>
    </message>
    <message>
        <source>%1 秒内没有完成请求</source>
        <translation>no request completed within %1 s</translation>
    </message>
    <message>
        <source>%1 站号 %2</source>
        <translation>%1 unit %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 超出 %2 的 %3 个地址，按地址添加</source>
        <translation>
            <numerusform>%1 is past the %3 address of %2; added by address</numerusform>
            <numerusform>%1 is past the %3 addresses of %2; added by address</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 需要 %2</source>
        <translation>%1 needs %2</translation>
    </message>
    <message>
        <source>%1。请检查串口和它的设置。</source>
        <translation>%1. Check the serial port and its settings.</translation>
    </message>
    <message>
        <source>%1。请检查地址和端口。</source>
        <translation>%1. Check the address and the port.</translation>
    </message>
    <message>
        <source>%1（%2 字节）</source>
        <translation>%1 (%2 bytes)</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1（不存在）</source>
        <translation>%1 (does not exist)</translation>
    </message>
    <message>
        <source>%1（快照用寄存器文件“%2”取得：用 --registers 给出它）</source>
        <translation>%1 (the snapshot was taken with the register file '%2': give it with --registers)</translation>
    </message>
    <message>
        <source>%1，%2 的第二个字</source>
        <translation>%1, the second word of %2</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1：%2 又能按时轮询</source>
        <translation>%1: %2 keeps up with the poll interval again</translation>
    </message>
    <message>
        <source>%1：%2 跟不上轮询间隔，跳过了轮询；这些时刻的行中它的值为空</source>
        <translation>%1: %2 cannot keep up with the poll interval and skipped polls; its values are empty in those rows</translation>
    </message>
    <message>
        <source>'%1' 不是 %2 类型能容纳的数</source>
        <translation>'%1' is not a number that %2 can hold</translation>
    </message>
    <message>
        <source>'%1' 不是 %2 类型能容纳的数，没有写入驱动器</source>
        <translation>'%1' is no number a %2 can hold; nothing was written to the drive</translation>
    </message>
    <message>
        <source>* 该处读写的是从前一地址开始的 32 位值，此地址是它的第二个字。</source>
        <translation>* There a 32-bit value starting at the address before is read or written; this address is its second word.</translation>
    </message>
    <message>
        <source>--%1 只用于 --rtu</source>
        <translation>--%1 is for --rtu only</translation>
    </message>
    <message>
        <source>--%1 应为 %2 到 %3 之间的整数：'%4'</source>
        <translation>--%1 must be a whole number from %2 to %3: '%4'</translation>
    </message>
    <message>
        <source>--baud 应为 %1：'%2'</source>
        <translation>--baud must be %1: '%2'</translation>
    </message>
    <message>
        <source>--help 不带参数</source>
        <translation>--help takes no arguments</translation>
    </message>
    <message>
        <source>--idle-timeout 只用于 Modbus TCP</source>
        <translation>--idle-timeout is for Modbus TCP only</translation>
    </message>
    <message>
        <source>--junit 需要一个文件名</source>
        <translation>--junit needs a file name</translation>
    </message>
    <message>
        <source>--listen 和 --rtu 只能给出一个</source>
        <translation>give only one of --listen and --rtu</translation>
    </message>
    <message>
        <source>--listen 应写作 主机:端口（端口 0 到 65535）：'%1'</source>
        <translation>--listen must be written HOST:PORT (port 0 to 65535): '%1'</translation>
    </message>
    <message>
        <source>--mqtt-password-file 需要 --mqtt-user</source>
        <translation>--mqtt-password-file needs --mqtt-user</translation>
    </message>
    <message numerus="yes">
        <source>--name 应给出 %1 次，每个 --connect 一个</source>
        <translation>
            <numerusform>--name must be given %1 time, once for each --connect</numerusform>
            <numerusform>--name must be given %1 times, once for each --connect</numerusform>
        </translation>
    </message>
    <message>
        <source>--parity 应为 N、E 或 O：'%1'</source>
        <translation>--parity must be N, E or O: '%1'</translation>
    </message>
    <message>
        <source>--pre 与 --post 只与 --trigger 一起使用</source>
        <translation>--pre and --post go with --trigger only</translation>
    </message>
    <message>
        <source>--publish：%1</source>
        <translation>--publish: %1</translation>
    </message>
    <message>
        <source>--qos、--client-id、--name、--mqtt-user 与 --mqtt-password-file 只与 --publish 一起使用</source>
        <translation>--qos, --client-id, --name, --mqtt-user and --mqtt-password-file go with --publish only</translation>
    </message>
    <message>
        <source>--samples 与 --duration 只能给出一个</source>
        <translation>give only one of --samples and --duration</translation>
    </message>
    <message>
        <source>--set 应写作 类型:地址=值[@遍数]：'%1'</source>
        <translation>--set must be written TYPE:ADDRESS=VALUE[@PASS]: '%1'</translation>
    </message>
    <message>
        <source>--set 的值 '%1' 不是 %2 类型能容纳的数</source>
        <translation>--set's value '%1' is no number a %2 can hold</translation>
    </message>
    <message>
        <source>--set 的遍数无效：'%1'</source>
        <translation>--set's pass is not valid: '%1'</translation>
    </message>
    <message>
        <source>--stop 应为 1 或 2：'%1'</source>
        <translation>--stop must be 1 or 2: '%1'</translation>
    </message>
    <message>
        <source>--trigger 第 %1 列：%2</source>
        <translation>--trigger, column %1: %2</translation>
    </message>
    <message>
        <source>--version 不带参数</source>
        <translation>--version takes no arguments</translation>
    </message>
    <message>
        <source>--word-order 应为 low-first 或 high-first：'%1'</source>
        <translation>--word-order must be low-first or high-first: '%1'</translation>
    </message>
    <message>
        <source>0x 之后缺少十六进制数字</source>
        <translation>hexadecimal digits missing after 0x</translation>
    </message>
    <message>
        <source>32 位值的低位字在前（默认）还是高位字在前</source>
        <translation>32-bit values with the low word first (default) or the high word first</translation>
    </message>
    <message>
        <source>32 位寄存器 %1的第二个字 %2 不在寄存器 %3 的范围内</source>
        <translation>the second word %2 of the 32-bit register %1 is not within the register %3</translation>
    </message>
    <message>
        <source>32 位寄存器 %1的第二个字 %2 属于另一项 %3，两项会被一起读写</source>
        <translation>the second word %2 of the 32-bit register %1 belongs to another entry, %3; both are read and written together</translation>
    </message>
    <message>
        <source>C 文本无法编译，不能模拟：</source>
        <translation>the C text cannot be compiled, so it cannot be simulated:</translation>
    </message>
    <message>
        <source>C 文本无法编译，不能运行场景：</source>
        <translation>the C text cannot be compiled, so the scenarios cannot run:</translation>
    </message>
    <message>
        <source>C 文本无法编译，无法列出程序的寄存器：</source>
        <translation>the C text cannot be compiled, so the program's registers cannot be listed:</translation>
    </message>
    <message>
        <source>CALL、GOTO 之后不能再有内容</source>
        <translation>nothing may follow CALL or GOTO</translation>
    </message>
    <message>
        <source>CALL、GOTO 只能单独成为一条语句</source>
        <translation>CALL and GOTO must be statements of their own</translation>
    </message>
    <message>
        <source>ID %1 已被前面的条件使用，调用、转跳和条件目标只会找到前一个</source>
        <translation>ID %1 is already used by an earlier condition; calls, jumps and condition targets find only the earlier one</translation>
    </message>
    <message>
        <source>ID %1 已被前面的过程使用，调用、转跳和条件目标只会找到前一个</source>
        <translation>ID %1 is already used by an earlier procedure; calls, jumps and condition targets find only the earlier one</translation>
    </message>
    <message>
        <source>ID“%1”无效，过程是 0 到 126，条件是 128 到 254</source>
        <translation>ID '%1' is not valid; procedures are 0 to 126, conditions 128 to 254</translation>
    </message>
    <message>
        <source>MQTT 代理 %1 已连接</source>
        <translation>MQTT broker %1 connected</translation>
    </message>
    <message>
        <source>MQTT 代理 %1 已重新连接</source>
        <translation>MQTT broker %1 reconnected</translation>
    </message>
    <message>
        <source>MQTT 代理 %1 拒绝连接：%2</source>
        <translation>MQTT broker %1 refused the connection: %2</translation>
    </message>
    <message>
        <source>MQTT 代理 %1 无法连接（%2），消息暂存（至多 %3 条），每秒重试</source>
        <translation>MQTT broker %1 cannot be reached (%2); messages are kept (at most %3 messages), retrying every second</translation>
    </message>
    <message>
        <source>MQTT 代理 %1 的连接已断开（%2），消息暂存（至多 %3 条），每秒重试</source>
        <translation>MQTT broker %1 lost its connection (%2); messages are kept (at most %3 messages), retrying every second</translation>
    </message>
    <message>
        <source>MQTT 代理地址 '%1' 不以 mqtt:// 或 mqtts:// 开头（应写作 mqtt://主机[:端口]/前缀）</source>
        <translation>the MQTT broker address '%1' does not begin with mqtt:// or mqtts:// (must be written mqtt://HOST[:PORT]/PREFIX)</translation>
    </message>
    <message>
        <source>MQTT 代理地址 '%1' 没有主机（应写作 mqtt://主机[:端口]/前缀）</source>
        <translation>the MQTT broker address '%1' has no host (must be written mqtt://HOST[:PORT]/PREFIX)</translation>
    </message>
    <message>
        <source>MQTT 代理地址 '%1' 的 IPv6 地址应写在 [ ] 中（应写作 mqtt://主机[:端口]/前缀）</source>
        <translation>the MQTT broker address '%1' must write its IPv6 address in [ ] (must be written mqtt://HOST[:PORT]/PREFIX)</translation>
    </message>
    <message>
        <source>MQTT 代理地址 '%1' 的 IPv6 地址缺少 ]（应写作 mqtt://主机[:端口]/前缀）</source>
        <translation>the MQTT broker address '%1' lacks the ] of its IPv6 address (must be written mqtt://HOST[:PORT]/PREFIX)</translation>
    </message>
    <message>
        <source>MQTT 代理地址 '%1' 的主机名无效（应写作 mqtt://主机[:端口]/前缀）</source>
        <translation>the MQTT broker address '%1' has a host name that is not valid (must be written mqtt://HOST[:PORT]/PREFIX)</translation>
    </message>
    <message>
        <source>MQTT 代理地址 '%1' 的前缀含有 + 、# 或控制字符（应写作 mqtt://主机[:端口]/前缀）</source>
        <translation>the MQTT broker address '%1' has a prefix holding +, # or control characters (must be written mqtt://HOST[:PORT]/PREFIX)</translation>
    </message>
    <message>
        <source>MQTT 代理地址 '%1' 的端口无效（1 到 65535）（应写作 mqtt://主机[:端口]/前缀）</source>
        <translation>the MQTT broker address '%1' has a port that is not valid (1 to 65535) (must be written mqtt://HOST[:PORT]/PREFIX)</translation>
    </message>
    <message>
        <source>MQTT 代理地址 '%1' 的端口无效（应写作 mqtt://主机[:端口]/前缀）</source>
        <translation>the MQTT broker address '%1' has a port that is not valid (must be written mqtt://HOST[:PORT]/PREFIX)</translation>
    </message>
    <message>
        <source>MQTT 客户端标识（默认由程序库生成）</source>
        <translation>the MQTT client ID (default: made by the library)</translation>
    </message>
    <message>
        <source>MQTT 密码所在的文件（第一行）</source>
        <translation>the file holding the MQTT password (its first line)</translation>
    </message>
    <message>
        <source>MQTT 服务质量（默认 0）</source>
        <translation>the MQTT quality of service (default 0)</translation>
    </message>
    <message>
        <source>MQTT 用户名</source>
        <translation>the MQTT user name</translation>
    </message>
    <message>
        <source>MQTT：发布了 %1 条消息，丢弃 %2 条</source>
        <translation>MQTT: messages published: %1, dropped: %2</translation>
    </message>
    <message>
        <source>Modbus TCP 的监听地址（默认 127.0.0.1:1502；端口 0：任一空闲端口）</source>
        <translation>the Modbus TCP address to listen on (default 127.0.0.1:1502; port 0: any free port)</translation>
    </message>
    <message>
        <source>REG 之后应为“[类型,地址]”，例如 REG[U16,0x0010]</source>
        <translation>REG must be followed by '[TYPE,ADDRESS]', such as REG[U16,0x0010]</translation>
    </message>
    <message>
        <source>RTU 的停止位（默认 1）</source>
        <translation>RTU stop bits (default 1)</translation>
    </message>
    <message>
        <source>RTU 的校验（默认 E）</source>
        <translation>RTU parity (default E)</translation>
    </message>
    <message>
        <source>RTU 的波特率（默认 19200）</source>
        <translation>RTU baud rate (default 19200)</translation>
    </message>
    <message>
        <source>TCP 连接这么久没有完成请求就关闭（默认 60；0：不关闭）</source>
        <translation>close a TCP connection that completes no request for this long (default 60; 0: never)</translation>
    </message>
    <message>
        <source>TLS 握手失败</source>
        <translation>the TLS handshake failed</translation>
    </message>
    <message>
        <source>Tavrin 版本</source>
        <translation>Tavrin version</translation>
    </message>
    <message>
        <source>[程序.prg]</source>
        <translation>[PROGRAM.prg]</translation>
    </message>
    <message>
        <source>mqtt://主机[:端口]/前缀</source>
        <translation>mqtt://HOST[:PORT]/PREFIX</translation>
    </message>
    <message>
        <source>nan(…) 中应为 0x 加 8 位十六进制的位模式</source>
        <translation>nan(…) must hold 0x and a bit pattern of 8 hexadecimal digits</translation>
    </message>
    <message>
        <source>nan(…) 中的位模式不是 NaN</source>
        <translation>the bit pattern in nan(…) is not a NaN</translation>
    </message>
    <message>
        <source>tavrin [文件.prg | 文件.ini]...</source>
        <translation>tavrin [FILE.prg | FILE.ini]...</translation>
    </message>
    <message>
        <source>tavrin: 写入已发给驱动器，但没有记入写入记录：%1</source>
        <translation>tavrin: the writes were sent to the drive but not kept in the write record: %1</translation>
    </message>
    <message numerus="yes">
        <source>tavrin: 驱动器拒绝读取 %1 个寄存器，已在快照中记为注释，恢复时跳过</source>
        <translation>
            <numerusform>tavrin: the drive refused to read %1 register; it is a comment in the snapshot and skipped at restore</numerusform>
            <numerusform>tavrin: the drive refused to read %1 registers; they are comments in the snapshot and skipped at restore</numerusform>
        </translation>
    </message>
    <message>
        <source>“%1”不是 %2 类型能容纳的数</source>
        <translation>'%1' is not a number that %2 can hold</translation>
    </message>
    <message>
        <source>“%1”不是 --connect 给出的连接</source>
        <translation>'%1' is not a connection given with --connect</translation>
    </message>
    <message>
        <source>“%1”不是文件夹</source>
        <translation>'%1' is not a folder</translation>
    </message>
    <message>
        <source>“%1”既不是命令，也不是已有的文件；可用的命令：%2</source>
        <translation>'%1' is neither a command nor an existing file; the commands are: %2</translation>
    </message>
    <message>
        <source>“+”之后应为地址偏移（整数）</source>
        <translation>'+' must be followed by an address offset (a whole number)</translation>
    </message>
    <message>
        <source>“=”之前应为一个寄存器</source>
        <translation>one register must come before '='</translation>
    </message>
    <message>
        <source>“=”之前缺少寄存器</source>
        <translation>a register is missing before '='</translation>
    </message>
    <message>
        <source>“=”之后缺少值</source>
        <translation>a value is missing after '='</translation>
    </message>
    <message>
        <source>“=”之后缺少表达式</source>
        <translation>an expression is missing after '='</translation>
    </message>
    <message>
        <source>“@”之后应为遍数，例如 @3 或 @3..10</source>
        <translation>'@' must be followed by a pass, such as @3 or @3..10</translation>
    </message>
    <message>
        <source>“@连接”只能跟在一个寄存器之后</source>
        <translation>'@CONNECTION' may only follow a single register</translation>
    </message>
    <message>
        <source>“@连接”只能跟在寄存器之后，例如 REG[U16,MODE]@tcp://主机:502</source>
        <translation>'@CONNECTION' may only follow a register, as in REG[U16,MODE]@tcp://HOST:502</translation>
    </message>
    <message>
        <source>“”不是 --connect 给出的连接（“@”之后缺少连接）</source>
        <translation>'' is not a connection given with --connect (the connection after '@' is missing)</translation>
    </message>
    <message>
        <source>“场景”之后应为空格和场景名</source>
        <translation>'场景' (scenario) must be followed by a space and the scenario's name</translation>
    </message>
    <message>
        <source>“场景”之后缺少场景名</source>
        <translation>the scenario's name is missing after '场景' (scenario)</translation>
    </message>
    <message>
        <source>…</source>
        <translation>…</translation>
    </message>
    <message>
        <source>…共 %1 条语句</source>
        <translation>… %1 statements in all</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>。</source>
        <translation>. </translation>
    </message>
    <message>
        <source>一条语句只能有一个“=”</source>
        <translation>a statement can have one '=' only</translation>
    </message>
    <message>
        <source>一行应以“@遍数”或“场景”开始</source>
        <translation>a line must begin with '@PASS' or '场景' (scenario)</translation>
    </message>
    <message>
        <source>不存在</source>
        <translation>missing</translation>
    </message>
    <message>
        <source>不成立</source>
        <translation>does not hold</translation>
    </message>
    <message>
        <source>不支持的协议版本</source>
        <translation>unsupported protocol version</translation>
    </message>
    <message>
        <source>不支持的文件版本</source>
        <translation>the file's version is not supported</translation>
    </message>
    <message>
        <source>不支持该操作</source>
        <translation>the operation is not supported</translation>
    </message>
    <message>
        <source>不是串口设备</source>
        <translation>not a serial device</translation>
    </message>
    <message>
        <source>不是函数条件</source>
        <translation>not a function condition</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>不是网络连接</source>
        <translation>not a network connection</translation>
    </message>
    <message>
        <source>不是过程</source>
        <translation>not a procedure</translation>
    </message>
    <message>
        <source>不能跨文件系统移动文件</source>
        <translation>a file cannot be moved across file systems</translation>
    </message>
    <message>
        <source>与 %1 的连接已断开（%2）：%3</source>
        <translation>the connection to %1 was lost (%2): %3</translation>
    </message>
    <message>
        <source>与驱动器比较要给出 --connect，或给出第二个快照</source>
        <translation>give --connect to compare with a drive, or a second snapshot</translation>
    </message>
    <message>
        <source>两目标ID不能相同</source>
        <translation>the two target IDs cannot be the same</translation>
    </message>
    <message>
        <source>两目标ID不能相同!</source>
        <translation>The two target IDs cannot be the same!</translation>
    </message>
    <message>
        <source>串口 %1 上不停有数据，无法发出请求：%2</source>
        <translation>the serial port %1 keeps receiving data, the request cannot be sent: %2</translation>
    </message>
    <message>
        <source>串口 %1 不再服务：%2</source>
        <translation>the serial port %1 is no longer served: %2</translation>
    </message>
    <message>
        <source>串口 %1 已断开（%2）；每秒尝试重新打开</source>
        <translation>the serial port %1 went away (%2); trying to open it again every second</translation>
    </message>
    <message>
        <source>串口 %1 已重新打开</source>
        <translation>the serial port %1 is open again</translation>
    </message>
    <message>
        <source>串口 %1 读写失败（%2）：%3</source>
        <translation>the serial port %1 failed to read or write (%2): %3</translation>
    </message>
    <message>
        <source>串口 %1 读取失败（%2）</source>
        <translation>the serial port %1 failed to read (%2)</translation>
    </message>
    <message>
        <source>串口参数无效</source>
        <translation>the serial port's settings are not valid</translation>
    </message>
    <message>
        <source>串口参数无效：%1</source>
        <translation>the serial port's settings are not valid: %1</translation>
    </message>
    <message>
        <source>主机:端口</source>
        <translation>HOST:PORT</translation>
    </message>
    <message>
        <source>主机不可达</source>
        <translation>the host is unreachable</translation>
    </message>
    <message>
        <source>主机已关机</source>
        <translation>the host is down</translation>
    </message>
    <message>
        <source>事务号不符</source>
        <translation>the transaction ID does not match</translation>
    </message>
    <message>
        <source>从站站号，1 到 247（默认 1）</source>
        <translation>the slave's unit ID, 1 to 247 (default 1)</translation>
    </message>
    <message>
        <source>从站设备忙</source>
        <translation>slave device busy</translation>
    </message>
    <message>
        <source>从站设备故障</source>
        <translation>slave device failure</translation>
    </message>
    <message>
        <source>从运行中的驱动器（Modbus TCP 或 RTU）读取寄存器，每个一行 寄存器=值。</source>
        <translation>Reads registers from a running drive (Modbus TCP or RTU), one line REGISTER=VALUE each.</translation>
    </message>
    <message>
        <source>代理关闭了连接</source>
        <translation>the broker closed the connection</translation>
    </message>
    <message>
        <source>代理在保活时间内没有应答</source>
        <translation>the broker did not answer within the keep-alive time</translation>
    </message>
    <message>
        <source>代理暂不可用</source>
        <translation>the broker is not available for now</translation>
    </message>
    <message>
        <source>代理的应答不合协议</source>
        <translation>the broker's answer breaks the protocol</translation>
    </message>
    <message>
        <source>代码 %1</source>
        <translation>code %1</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>Where</translation>
    </message>
    <message>
        <source>保存文件“%1”失败</source>
        <translation>saving the file '%1' failed</translation>
    </message>
    <message>
        <source>修改 %1</source>
        <translation>changed %1</translation>
    </message>
    <message>
        <source>值 '%1' 不是 %2 类型能容纳的数</source>
        <translation>the value '%1' is no number a %2 can hold</translation>
    </message>
    <message>
        <source>假目标</source>
        <translation>false target</translation>
    </message>
    <message>
        <source>假目标 %1 不是过程 ID，也不是无效，翻译时被忽略</source>
        <translation>the false target %1 is neither a procedure ID nor none; the translation ignores it</translation>
    </message>
    <message>
        <source>假目标过程 %1 不存在，条件不成立时没有过程会运行</source>
        <translation>the false target procedure %1 does not exist; no procedure runs when the condition does not hold</translation>
    </message>
    <message>
        <source>假目标过程 %1 的执行方式是%2，成为当前过程后什么也不运行</source>
        <translation>the false target procedure %1 runs %2; as the current procedure it runs nothing</translation>
    </message>
    <message numerus="yes">
        <source>偏移超出寄存器“%1”的范围（共 %2 个地址）</source>
        <translation>
            <numerusform>the offset is outside the register '%1' (%2 address)</numerusform>
            <numerusform>the offset is outside the register '%1' (%2 addresses)</numerusform>
        </translation>
    </message>
    <message>
        <source>全局</source>
        <translation>Global</translation>
    </message>
    <message numerus="yes">
        <source>共 %1 个场景：%2 个通过，%3 个失败</source>
        <translation>
            <numerusform>%1 scenario: %2 passed, %3 failed</numerusform>
            <numerusform>%1 scenarios: %2 passed, %3 failed</numerusform>
        </translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>内存不足，无法完成</source>
        <translation>out of memory, cannot finish</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>Content</translation>
    </message>
    <message>
        <source>写</source>
        <translation>write</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>Written</translation>
    </message>
    <message>
        <source>写入 %1</source>
        <translation>writing %1</translation>
    </message>
    <message>
        <source>写入 %1 失败。

%2</source>
        <translation>Writing %1 failed.

%2</translation>
    </message>
    <message>
        <source>写入 %1 失败：%2</source>
        <translation>writing %1 failed: %2</translation>
    </message>
    <message numerus="yes">
        <source>写入 %1 起 %2 个字</source>
        <translation>
            <numerusform>writing %2 word from %1</numerusform>
            <numerusform>writing %2 words from %1</numerusform>
        </translation>
    </message>
    <message>
        <source>写入应写作 类型:地址=值：'%1'</source>
        <translation>a write must be written TYPE:ADDRESS=VALUE: '%1'</translation>
    </message>
    <message>
        <source>写入整数寄存器的浮点数超出该类型的范围</source>
        <translation>the float written to an integer register is outside that type's range</translation>
    </message>
    <message>
        <source>写入文件“%1”失败，%2</source>
        <translation>writing the file '%1' failed: %2</translation>
    </message>
    <message>
        <source>写入标准输出失败，%1</source>
        <translation>writing the standard output failed: %1</translation>
    </message>
    <message>
        <source>写入记录“%1”不是普通文件</source>
        <translation>the write record '%1' is not a regular file</translation>
    </message>
    <message>
        <source>写入输出失败</source>
        <translation>writing the output failed</translation>
    </message>
    <message>
        <source>写入输出失败：%1</source>
        <translation>writing the output failed: %1</translation>
    </message>
    <message>
        <source>写出 N 行后结束（有 --trigger 时：等待触发的样本数）</source>
        <translation>stop after N lines (with --trigger: the samples to wait for the trigger)</translation>
    </message>
    <message>
        <source>写出程序的文本形式（UTF-8）：每项一段，每条语句一行。</source>
        <translation>Writes the program's text form (UTF-8): a paragraph per item, a line per statement.</translation>
    </message>
    <message>
        <source>函数</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>函数 %1</source>
        <translation>Function %1</translation>
    </message>
    <message>
        <source>删去这一项后表达式不成立</source>
        <translation>Without this item the expression would not hold</translation>
    </message>
    <message>
        <source>删除 %1</source>
        <translation>removed %1</translation>
    </message>
    <message>
        <source>功能码或字节数不符</source>
        <translation>the function code or byte count does not match</translation>
    </message>
    <message>
        <source>协议号不是 0</source>
        <translation>the protocol ID is not 0</translation>
    </message>
    <message>
        <source>单次执行</source>
        <translation>Once</translation>
    </message>
    <message>
        <source>单遍运行超过 %1 条语句</source>
        <translation>a single pass ran more than %1 statements</translation>
    </message>
    <message>
        <source>参数无效</source>
        <translation>invalid argument</translation>
    </message>
    <message>
        <source>发送失败：%1</source>
        <translation>sending failed: %1</translation>
    </message>
    <message>
        <source>另把结果写成 JUnit XML 报告</source>
        <translation>also write the results as a JUnit XML report</translation>
    </message>
    <message>
        <source>只列出要写入的寄存器，不写入</source>
        <translation>only list the registers to write, write nothing</translation>
    </message>
    <message>
        <source>只能给出一个 --connect</source>
        <translation>give only one --connect</translation>
    </message>
    <message>
        <source>只能给出一个程序文件</source>
        <translation>give only one program file</translation>
    </message>
    <message>
        <source>同时活动的过程调用超过 256 层</source>
        <translation>more than 256 procedure calls are active at once</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>名称服务器暂时没有答复</source>
        <translation>the name server did not answer for now</translation>
    </message>
    <message>
        <source>向驱动器写入寄存器并读回；读回的值不同时退出码为 1。</source>
        <translation>Writes registers to the drive and reads them back; exit status 1 when a value read back differs.</translation>
    </message>
    <message>
        <source>否</source>
        <translation>no</translation>
    </message>
    <message>
        <source>否定确认</source>
        <translation>negative acknowledge</translation>
    </message>
    <message>
        <source>回显与请求不符</source>
        <translation>the echo does not match the request</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>地址已被占用</source>
        <translation>the address is in use</translation>
    </message>
    <message>
        <source>地址应写成 0x 加十六进制数字（例如 0x0010），或写寄存器名</source>
        <translation>an address is written 0x and hexadecimal digits (such as 0x0010), or as a register name</translation>
    </message>
    <message>
        <source>地址无效</source>
        <translation>the address is not valid</translation>
    </message>
    <message>
        <source>地址无效：'%1'</source>
        <translation>the address is not valid: '%1'</translation>
    </message>
    <message>
        <source>场景“%1”已在第 %2 行定义</source>
        <translation>the scenario '%1' is already defined on line %2</translation>
    </message>
    <message>
        <source>场景太大：一个场景的行最多共 4 GB</source>
        <translation>the scenario is too large: a scenario's lines hold at most 4 GB</translation>
    </message>
    <message>
        <source>多余的“)”</source>
        <translation>a ')' too many</translation>
    </message>
    <message>
        <source>失败 %1：%2</source>
        <translation>failed %1: %2</translation>
    </message>
    <message>
        <source>子过程序号应在0~254范围</source>
        <translation>The called item ID should be between 0 and 254</translation>
    </message>
    <message>
        <source>存储奇偶性差错</source>
        <translation>memory parity error</translation>
    </message>
    <message>
        <source>审核人</source>
        <translation>Reviewer</translation>
    </message>
    <message>
        <source>审核日期</source>
        <translation>Review date</translation>
    </message>
    <message>
        <source>客户端标识不被接受</source>
        <translation>the client ID is not accepted</translation>
    </message>
    <message>
        <source>寄存器 %1</source>
        <translation>register %1</translation>
    </message>
    <message>
        <source>寄存器 %1 %2</source>
        <translation>register %1 %2</translation>
    </message>
    <message>
        <source>寄存器 %1 %2（%3）</source>
        <translation>register %1 %2 (%3)</translation>
    </message>
    <message>
        <source>寄存器 %1 不在寄存器表中</source>
        <translation>register %1 is not in the register table</translation>
    </message>
    <message>
        <source>寄存器 %1 与 %2 同名 %3，C 文本按地址写它的寄存器</source>
        <translation>register %1 has the same name %3 as %2; the C text writes its registers by address</translation>
    </message>
    <message>
        <source>寄存器 %1 出现了两次</source>
        <translation>register %1 appears twice</translation>
    </message>
    <message>
        <source>寄存器 %1 已在表中</source>
        <translation>the register %1 is already in the table</translation>
    </message>
    <message>
        <source>寄存器 %1 的名称“%2”不能用作 C 标识符，C 文本按地址写它的寄存器</source>
        <translation>the name '%2' of register %1 cannot be a C identifier; the C text writes its registers by address</translation>
    </message>
    <message>
        <source>寄存器 %1 被写入，但程序中没有读取它</source>
        <translation>register %1 is written, but the program never reads it</translation>
    </message>
    <message>
        <source>寄存器 '%1' 不是地址，也不是寄存器表中的名称</source>
        <translation>the register '%1' is neither an address nor a name of the register table</translation>
    </message>
    <message>
        <source>寄存器 '%1' 在寄存器表中 %2 的范围之外，请写作 类型:%1</source>
        <translation>register '%1' is outside %2 of the register table; write it TYPE:%1</translation>
    </message>
    <message>
        <source>寄存器 '%1' 应写作 类型:地址，类型为 S16 U16 S32 U32 FP32 之一</source>
        <translation>the register '%1' must be written TYPE:ADDRESS, the type one of S16 U16 S32 U32 FP32</translation>
    </message>
    <message>
        <source>寄存器 '%1' 的偏移无效</source>
        <translation>the register '%1' has an offset that is not valid</translation>
    </message>
    <message>
        <source>寄存器 '%1' 的地址无效（0 到 0xFFFF）</source>
        <translation>the register '%1' has an address that is not valid (0 to 0xFFFF)</translation>
    </message>
    <message>
        <source>寄存器 '%1' 的地址超出 0xFFFF</source>
        <translation>the register '%1' has an address past 0xFFFF</translation>
    </message>
    <message numerus="yes">
        <source>寄存器 '%1' 缺少类型：寄存器表中从它起有 %2 个字，请写作 %3</source>
        <translation>
            <numerusform>register '%1' lacks its type: the register table has %2 word from it on; write %3</numerusform>
            <numerusform>register '%1' lacks its type: the register table has %2 words from it on; write %3</numerusform>
        </translation>
    </message>
    <message>
        <source>寄存器...</source>
        <translation>REGISTER...</translation>
    </message>
    <message>
        <source>寄存器=值...</source>
        <translation>REGISTER=VALUE...</translation>
    </message>
    <message>
        <source>寄存器=值[@T]</source>
        <translation>REGISTER=VALUE[@T]</translation>
    </message>
    <message>
        <source>寄存器“%1”不含任何地址</source>
        <translation>the register '%1' holds no address</translation>
    </message>
    <message>
        <source>寄存器与引用</source>
        <translation>Registers and references</translation>
    </message>
    <message>
        <source>寄存器之后应为“=”</source>
        <translation>'=' must follow the register</translation>
    </message>
    <message>
        <source>寄存器地址“%1”无效，应在 0x0000 到 0xFFFF 之间</source>
        <translation>the register address '%1' is not valid; it must be 0x0000 to 0xFFFF</translation>
    </message>
    <message>
        <source>寄存器地址之后应为“]”</source>
        <translation>']' must follow the register address</translation>
    </message>
    <message>
        <source>寄存器地址超出 0x0000~0xFFFF</source>
        <translation>the register address is outside 0x0000 to 0xFFFF</translation>
    </message>
    <message>
        <source>寄存器引用</source>
        <translation>register references</translation>
    </message>
    <message>
        <source>寄存器描述文件的编码（默认从内容判断）</source>
        <translation>the register file's encoding (default: told from its content)</translation>
    </message>
    <message>
        <source>寄存器文件</source>
        <translation>Register file</translation>
    </message>
    <message>
        <source>寄存器文件 SHA-256</source>
        <translation>Register file SHA-256</translation>
    </message>
    <message>
        <source>寄存器文件“%1”中没有寄存器定义</source>
        <translation>the register file '%1' defines no register</translation>
    </message>
    <message>
        <source>寄存器文件名为空</source>
        <translation>the register file name is empty</translation>
    </message>
    <message>
        <source>寄存器类型之后应为“,”和地址</source>
        <translation>',' and the address must follow the register type</translation>
    </message>
    <message>
        <source>寄存器类型应为 S16、U16、S32、U32 或 FP32</source>
        <translation>the register type must be S16, U16, S32, U32 or FP32</translation>
    </message>
    <message>
        <source>寄存器表中没有“%1”</source>
        <translation>the register table has no '%1'</translation>
    </message>
    <message>
        <source>寄存器表中没有名为 '%1' 的寄存器</source>
        <translation>the register table has no register named '%1'</translation>
    </message>
    <message>
        <source>寄存器表中起始地址 %1 的两项同名 %2，C 文本只定义一次 REG_%2</source>
        <translation>two entries of the register table at the start address %1 are both named %2; the C text defines REG_%2 once</translation>
    </message>
    <message>
        <source>密码文件“%1”的第一行是空的</source>
        <translation>the password file '%1' has an empty first line</translation>
    </message>
    <message>
        <source>对方已断开</source>
        <translation>the other end closed the connection</translation>
    </message>
    <message>
        <source>尚未保存，报告按窗口中的程序生成</source>
        <translation>not saved yet; the report shows the program in the window</translation>
    </message>
    <message>
        <source>已中断</source>
        <translation>interrupted</translation>
    </message>
    <message>
        <source>已中断：%1</source>
        <translation>interrupted: %1</translation>
    </message>
    <message>
        <source>已中断：连接 %1</source>
        <translation>interrupted: connecting to %1</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>stopped</translation>
    </message>
    <message>
        <source>已写入 %1，但读回 %2</source>
        <translation>wrote %1, but read back %2</translation>
    </message>
    <message>
        <source>已写入 %1，读回 %2</source>
        <translation>wrote %1, read back %2</translation>
    </message>
    <message>
        <source>已写入 %1，读回失败：%2</source>
        <translation>wrote %1, reading back failed: %2</translation>
    </message>
    <message>
        <source>已写入，但读回失败：%1</source>
        <translation>written, but reading back failed: %1</translation>
    </message>
    <message>
        <source>已准备，等待 %1</source>
        <translation>primed, waiting for %1</translation>
    </message>
    <message>
        <source>已取消。%1</source>
        <translation>Cancelled. %1</translation>
    </message>
    <message>
        <source>已取消，没有写入任何寄存器</source>
        <translation>cancelled, no register written</translation>
    </message>
    <message>
        <source>已恢复</source>
        <translation>restored</translation>
    </message>
    <message numerus="yes">
        <source>已恢复 %1 个寄存器，共 %2 个要写</source>
        <translation>
            <numerusform>%1 of %2 register to write restored</numerusform>
            <numerusform>%1 of %2 registers to write restored</numerusform>
        </translation>
    </message>
    <message>
        <source>已有 %1 个连接，为新连接让出</source>
        <translation>%1 connections open already; closed to make room for a new one</translation>
    </message>
    <message>
        <source>已相同</source>
        <translation>already equal</translation>
    </message>
    <message>
        <source>已经连接</source>
        <translation>already connected</translation>
    </message>
    <message numerus="yes">
        <source>已触发于 %1，冻结 %2 个样本</source>
        <translation>
            <numerusform>triggered at %1, %2 sample frozen</numerusform>
            <numerusform>triggered at %1, %2 samples frozen</numerusform>
        </translation>
    </message>
    <message>
        <source>已触发，正在记录之后的样本 %1/%2</source>
        <translation>triggered, recording the samples after it %1/%2</translation>
    </message>
    <message>
        <source>已连接 %1  每秒应答 %2  延迟 %3 ms  超时 %4</source>
        <translation>connected %1  answers/s %2  latency %3 ms  timeouts %4</translation>
    </message>
    <message>
        <source>带小数点或指数的数值只能是 FP32（后缀 f）</source>
        <translation>a number with a decimal point or an exponent can only be FP32 (suffix f)</translation>
    </message>
    <message>
        <source>帧格式错误</source>
        <translation>malformed frame</translation>
    </message>
    <message>
        <source>常态执行</source>
        <translation>Always</translation>
    </message>
    <message>
        <source>常态执行的过程不能被调用!</source>
        <translation>A procedure that always runs cannot be called!</translation>
    </message>
    <message>
        <source>常态执行的过程不能被跳转!</source>
        <translation>A procedure that always runs cannot be jumped to!</translation>
    </message>
    <message>
        <source>应为 0~126 的过程ID 或 128~254 的条件ID</source>
        <translation>must be a procedure ID 0 to 126 or a condition ID 128 to 254</translation>
    </message>
    <message>
        <source>应写作 寄存器=值：'%1'</source>
        <translation>expected REGISTER=VALUE: '%1'</translation>
    </message>
    <message>
        <source>应写作 键 = 值</source>
        <translation>must be written KEY = VALUE</translation>
    </message>
    <message>
        <source>应答后有多余的字节</source>
        <translation>bytes too many after the answer</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>异常 %1</source>
        <translation>exception %1</translation>
    </message>
    <message>
        <source>引用表：寄存器（0x0040 或名字）在哪里读写，过程和条件（ID）在哪里被引用。</source>
        <translation>Cross-reference: where registers (0x0040 or a name) are read and written, where procedures and conditions (ID) are referenced.</translation>
    </message>
    <message>
        <source>当前表达式尚未添加到过程中，是否放弃该表达式?</source>
        <translation>The current expression has not been added to the procedure yet. Discard it?</translation>
    </message>
    <message>
        <source>快照.txt</source>
        <translation>SNAPSHOT.txt</translation>
    </message>
    <message>
        <source>快照.txt [寄存器...]</source>
        <translation>SNAPSHOT.txt [REGISTER...]</translation>
    </message>
    <message>
        <source>快照A.txt [快照B.txt]</source>
        <translation>SNAPSHOT-A.txt [SNAPSHOT-B.txt]</translation>
    </message>
    <message>
        <source>快照“%1”太大，不是参数快照</source>
        <translation>the snapshot '%1' is too large to be a parameter snapshot</translation>
    </message>
    <message>
        <source>快照中没有寄存器 %1</source>
        <translation>the snapshot has no register %1</translation>
    </message>
    <message>
        <source>快照中的 %1 是驱动器拒绝读取的字，不能恢复</source>
        <translation>the snapshot's %1 is a word the drive refused to read; it cannot be restored</translation>
    </message>
    <message>
        <source>快照的行数太多</source>
        <translation>the snapshot has too many lines</translation>
    </message>
    <message>
        <source>恢复文件夹“%1”属于其他用户或其他用户可以写入，不在其中自动保存</source>
        <translation>the recovery folder '%1' belongs to another user or others can write to it; nothing is saved there automatically</translation>
    </message>
    <message>
        <source>恢复文件夹“%1”是符号链接，不在其中自动保存</source>
        <translation>the recovery folder '%1' is a symbolic link; nothing is saved there automatically</translation>
    </message>
    <message>
        <source>所选项不能换成寄存器：表达式将不成立</source>
        <translation>The selection cannot become a register: the expression would not hold</translation>
    </message>
    <message>
        <source>所选项不能换成括号：表达式将不成立</source>
        <translation>The selection cannot become a parenthesis: the expression would not hold</translation>
    </message>
    <message>
        <source>所选项不能换成数值：表达式将不成立</source>
        <translation>The selection cannot become a value: the expression would not hold</translation>
    </message>
    <message>
        <source>所选项不能换成调用或转跳：表达式将不成立</source>
        <translation>The selection cannot become a call or jump: the expression would not hold</translation>
    </message>
    <message>
        <source>所选项不能换成运算符：表达式将不成立</source>
        <translation>The selection cannot become an operator: the expression would not hold</translation>
    </message>
    <message>
        <source>所选项不能换成这一项：表达式将不成立</source>
        <translation>The selection cannot become this item: the expression would not hold</translation>
    </message>
    <message>
        <source>打开文件“%1”失败</source>
        <translation>opening the file '%1' failed</translation>
    </message>
    <message>
        <source>打开文件“%1”失败，%2</source>
        <translation>opening the file '%1' failed: %2</translation>
    </message>
    <message>
        <source>打开文件“%1”失败，不支持的文件版本</source>
        <translation>opening the file '%1' failed: the file's version is not supported</translation>
    </message>
    <message>
        <source>打开文件“%1”失败，文件可能已经损坏</source>
        <translation>opening the file '%1' failed: the file may be damaged</translation>
    </message>
    <message>
        <source>打开的文件过多</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>打开窗口，并打开给出的文件。</source>
        <translation>Opens the window with the given files.</translation>
    </message>
    <message>
        <source>执行方式应为 条件单次、条件常态、常态执行 或 单次执行</source>
        <translation>the mode must be 条件单次, 条件常态, 常态执行 or 单次执行</translation>
    </message>
    <message>
        <source>执行方式是%1，但没有转跳、条件目标或调用会运行它</source>
        <translation>runs %1, but no jump, condition target or call runs it</translation>
    </message>
    <message>
        <source>把每个驱动器的每个样本作为一条 JSON 消息发布到 MQTT 代理（前缀/驱动器）</source>
        <translation>publish each sample of each drive as a JSON message to an MQTT broker (PREFIX/DRIVE)</translation>
    </message>
    <message>
        <source>把结果写入文件，而不是标准输出</source>
        <translation>write the result into a file, not the standard output</translation>
    </message>
    <message>
        <source>把驱动器上与快照不同的寄存器（或只是给出的寄存器）写回快照的值，并逐个读回；都保留时退出码为 0。</source>
        <translation>Writes back the snapshot's values of the drive's registers that differ from it (or of the given registers only) and reads each back; exit status 0 when all are kept.</translation>
    </message>
    <message>
        <source>拒绝</source>
        <translation>refused</translation>
    </message>
    <message>
        <source>按 C 文本的运行方式逐遍运行程序，输出寄存器的 CSV。</source>
        <translation>Runs the program pass by pass as the C text runs, writing the registers as CSV.</translation>
    </message>
    <message>
        <source>按ID逐项比较两个程序（.prg 或文本形式）；相同为 0，不同为 1，出错为 2。</source>
        <translation>Compares two programs (.prg or text form) item by item by ID; 0 when the same, 1 when different, 2 on an error.</translation>
    </message>
    <message>
        <source>按间隔轮询驱动器的寄存器，输出 CSV（time_ms 为轮询时刻，time_utc 为其 UTC 时间，每个寄存器一列）；超时或断线时该行为空，并自动重连。未给 --watch 时监视程序设置（程序.tavrin）中在线窗口的寄存器，没有则监视程序用到的寄存器。</source>
        <translation>Polls the drive's registers at an interval, writing CSV (time_ms the time of the poll, time_utc the same in UTC, a column per register); on a timeout or a lost link the row is empty and the link reconnects. Without --watch it watches the online window's registers of the program's settings (PROGRAM.tavrin), else the registers the program uses.</translation>
    </message>
    <message>
        <source>操作已取消</source>
        <translation>the operation was cancelled</translation>
    </message>
    <message>
        <source>操作已在进行</source>
        <translation>the operation is already in progress</translation>
    </message>
    <message>
        <source>操作未在时限内完成</source>
        <translation>the operation did not complete in time</translation>
    </message>
    <message>
        <source>操作被中断</source>
        <translation>the operation was interrupted</translation>
    </message>
    <message>
        <source>操作超时</source>
        <translation>the operation timed out</translation>
    </message>
    <message>
        <source>改为在串口设备上以 Modbus RTU 应答</source>
        <translation>answer as Modbus RTU on a serial device instead</translation>
    </message>
    <message>
        <source>数值超出 FP32 的范围</source>
        <translation>the number is outside the range of FP32</translation>
    </message>
    <message>
        <source>数值超出 S16 的范围（-32768~32767）</source>
        <translation>the number is outside the range of S16 (-32768 to 32767)</translation>
    </message>
    <message>
        <source>数值超出 S32 的范围（-2147483648~2147483647）</source>
        <translation>the number is outside the range of S32 (-2147483648 to 2147483647)</translation>
    </message>
    <message>
        <source>数值超出 U16 的范围（0~65535）</source>
        <translation>the number is outside the range of U16 (0 to 65535)</translation>
    </message>
    <message>
        <source>数值超出 U32 的范围（0~4294967295）</source>
        <translation>the number is outside the range of U32 (0 to 4294967295)</translation>
    </message>
    <message>
        <source>数值超出范围</source>
        <translation>the value is out of range</translation>
    </message>
    <message>
        <source>整数除以零</source>
        <translation>integer division by zero</translation>
    </message>
    <message>
        <source>整数除法溢出</source>
        <translation>integer division overflow</translation>
    </message>
    <message>
        <source>整数除法的除数是常数 0</source>
        <translation>the divisor of an integer division is the constant 0</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>文件.ini</source>
        <translation>FILE.ini</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <source>文件不完整，可能已经损坏</source>
        <translation>the file is incomplete and may be damaged</translation>
    </message>
    <message>
        <source>文件中有格式错误的记录</source>
        <translation>the file holds a badly formed record</translation>
    </message>
    <message>
        <source>文件中没有场景（没有“场景”行，也没有“@遍数”行）</source>
        <translation>the file holds no scenario (no '场景' line and no '@PASS' line)</translation>
    </message>
    <message>
        <source>文件中没有寄存器定义</source>
        <translation>the file defines no register</translation>
    </message>
    <message>
        <source>文件可能已经损坏</source>
        <translation>the file may be damaged</translation>
    </message>
    <message>
        <source>文件名过长</source>
        <translation>the file name is too long</translation>
    </message>
    <message>
        <source>文件大小</source>
        <translation>File size</translation>
    </message>
    <message>
        <source>文件太大</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>文件太短，不是过程文件</source>
        <translation>the file is too short to be a procedure file</translation>
    </message>
    <message>
        <source>文件夹“%1”不存在</source>
        <translation>the folder '%1' does not exist</translation>
    </message>
    <message>
        <source>文件夹“%1”中不能新建文件</source>
        <translation>the folder '%1' cannot take a new file</translation>
    </message>
    <message>
        <source>文件夹不为空</source>
        <translation>the folder is not empty</translation>
    </message>
    <message>
        <source>文件已存在</source>
        <translation>the file already exists</translation>
    </message>
    <message>
        <source>文件描述符无效</source>
        <translation>bad file descriptor</translation>
    </message>
    <message>
        <source>文件是只读的</source>
        <translation>the file is read-only</translation>
    </message>
    <message>
        <source>文件正在使用中</source>
        <translation>the file is in use</translation>
    </message>
    <message>
        <source>文件状态</source>
        <translation>File state</translation>
    </message>
    <message>
        <source>文件系统只读</source>
        <translation>the file system is read-only</translation>
    </message>
    <message>
        <source>文件过大</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>文本不是有效的 UTF-8（请以 UTF-8 编码保存）</source>
        <translation>the text is not valid UTF-8 (save it encoded in UTF-8)</translation>
    </message>
    <message>
        <source>文本中有控制字符 U+%1</source>
        <translation>the text holds the control character U+%1</translation>
    </message>
    <message>
        <source>文本中没有任何过程或条件</source>
        <translation>the text holds no procedure or condition</translation>
    </message>
    <message>
        <source>文本读回的字节与记录不同</source>
        <translation>the text reads back into bytes that differ from the record</translation>
    </message>
    <message>
        <source>新增 %1</source>
        <translation>added %1</translation>
    </message>
    <message>
        <source>新增 %1 项，删除 %2 项，修改 %3 项</source>
        <translation>items added: %1, removed: %2, changed: %3</translation>
    </message>
    <message>
        <source>新增 %1 项，删除 %2 项，修改 %3 项，顺序改变</source>
        <translation>items added: %1, removed: %2, changed: %3; order changed</translation>
    </message>
    <message>
        <source>无发现。</source>
        <translation>Nothing found.</translation>
    </message>
    <message>
        <source>无应答 %1  每秒应答 %2  延迟 %3 ms  超时 %4</source>
        <translation>no answer %1  answers/s %2  latency %3 ms  timeouts %4</translation>
    </message>
    <message>
        <source>无效</source>
        <translation>none</translation>
    </message>
    <message>
        <source>无效的字节序列</source>
        <translation>invalid byte sequence</translation>
    </message>
    <message>
        <source>无法使用 MQTT 代理 %1：%2</source>
        <translation>cannot use the MQTT broker %1: %2</translation>
    </message>
    <message>
        <source>无法保存程序设置“%1”：%2</source>
        <translation>cannot save the program settings '%1': %2</translation>
    </message>
    <message>
        <source>无法写入写入记录“%1”：%2</source>
        <translation>cannot write to the write record '%1': %2</translation>
    </message>
    <message>
        <source>无法写入文件“%1”</source>
        <translation>cannot write the file '%1'</translation>
    </message>
    <message>
        <source>无法写出流程图</source>
        <translation>cannot write the diagram</translation>
    </message>
    <message>
        <source>无法创建 MQTT 客户端</source>
        <translation>cannot create the MQTT client</translation>
    </message>
    <message>
        <source>无法创建事件：%1</source>
        <translation>cannot create an event: %1</translation>
    </message>
    <message>
        <source>无法创建文件夹“%1”</source>
        <translation>cannot create the folder '%1'</translation>
    </message>
    <message>
        <source>无法启动 Graphviz</source>
        <translation>cannot start Graphviz</translation>
    </message>
    <message>
        <source>无法启动 MQTT 线程</source>
        <translation>cannot start the MQTT thread</translation>
    </message>
    <message>
        <source>无法在 %1:%2 上监听：%3</source>
        <translation>cannot listen on %1:%2: %3</translation>
    </message>
    <message>
        <source>无法建立流程图</source>
        <translation>cannot build the diagram</translation>
    </message>
    <message>
        <source>无法打开串口 %1：%2</source>
        <translation>cannot open the serial port %1: %2</translation>
    </message>
    <message>
        <source>无法打开写入记录“%1”：%2</source>
        <translation>cannot open the write record '%1': %2</translation>
    </message>
    <message>
        <source>无法打开恢复文件夹“%1”：%2</source>
        <translation>cannot open the recovery folder '%1': %2</translation>
    </message>
    <message>
        <source>无法接受新连接：%1；%2</source>
        <translation>cannot accept new connections: %1; %2</translation>
    </message>
    <message>
        <source>无法接受新连接：%1；%2（%3 秒内 %4 次）</source>
        <translation>cannot accept new connections: %1; %2 (%4 times in %3 s)</translation>
    </message>
    <message>
        <source>无法生成 PNG 图片</source>
        <translation>cannot make the PNG image</translation>
    </message>
    <message>
        <source>无法生成 SVG 图片</source>
        <translation>cannot make the SVG image</translation>
    </message>
    <message>
        <source>无法生成报告“%1”：%2</source>
        <translation>cannot make the report '%1': %2</translation>
    </message>
    <message>
        <source>无法生成流程图：%1</source>
        <translation>The diagram could not be made: %1</translation>
    </message>
    <message>
        <source>无法解析主机名</source>
        <translation>cannot look up the host name</translation>
    </message>
    <message>
        <source>无法解析主机名 %1：%2</source>
        <translation>cannot look up the host name %1: %2</translation>
    </message>
    <message>
        <source>无法解析主机名 %1：%2 ms 内没有得到答复</source>
        <translation>cannot look up the host name %1: %2 ms passed without an answer</translation>
    </message>
    <message>
        <source>无法识别“%1”</source>
        <translation>'%1' is not understood</translation>
    </message>
    <message>
        <source>无法识别“%1”：寄存器写作 0x0040 或寄存器表中的名字，过程和条件写作十进制 ID</source>
        <translation>cannot tell what '%1' is: a register is written 0x0040 or a name of the register table, a procedure or condition as a decimal ID</translation>
    </message>
    <message>
        <source>无法识别的字符“%1”</source>
        <translation>unknown character '%1'</translation>
    </message>
    <message>
        <source>无法识别的数值</source>
        <translation>unknown number</translation>
    </message>
    <message>
        <source>无法识别的数值后缀“%1”（应为 u、l、ul 或 f）</source>
        <translation>unknown number suffix '%1' (must be u, l, ul or f)</translation>
    </message>
    <message>
        <source>无法读取</source>
        <translation>cannot be read</translation>
    </message>
    <message>
        <source>无法读取密码文件“%1”：%2</source>
        <translation>cannot read the password file '%1': %2</translation>
    </message>
    <message>
        <source>无法读取程序设置“%1”：%2；使用默认设置</source>
        <translation>cannot read the program settings '%1': %2; using the default settings</translation>
    </message>
    <message>
        <source>无法连接 %1</source>
        <translation>cannot connect to %1</translation>
    </message>
    <message>
        <source>无法连接 %1：%2</source>
        <translation>cannot connect to %1: %2</translation>
    </message>
    <message>
        <source>无法连接 %1：%2 ms 内没有建立连接</source>
        <translation>cannot connect to %1: no connection within %2 ms</translation>
    </message>
    <message>
        <source>无法连接 %1：系统不接受地址 %2（%3）</source>
        <translation>cannot connect to %1: the system does not take the address %2 (%3)</translation>
    </message>
    <message>
        <source>无法连接 %1：系统不接受地址 %2（不是有效的 %3 地址）</source>
        <translation>cannot connect to %1: the system does not take the address %2 (not a valid %3 address)</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>显示本用法</source>
        <translation>show this usage</translation>
    </message>
    <message>
        <source>显示本用法或版本。</source>
        <translation>Shows this usage or the version.</translation>
    </message>
    <message>
        <source>显示本用法；在命令之后：只显示该命令的用法</source>
        <translation>show this usage; after a command: that command's usage only</translation>
    </message>
    <message>
        <source>显示版本</source>
        <translation>show the version</translation>
    </message>
    <message>
        <source>服务停止</source>
        <translation>the service stopped</translation>
    </message>
    <message>
        <source>期望不成立</source>
        <translation>expectation not met</translation>
    </message>
    <message>
        <source>未写入</source>
        <translation>not written</translation>
    </message>
    <message>
        <source>未写入（已取消）</source>
        <translation>not written (cancelled)</translation>
    </message>
    <message>
        <source>未准备</source>
        <translation>Not primed</translation>
    </message>
    <message>
        <source>未加载</source>
        <translation>not loaded</translation>
    </message>
    <message>
        <source>未启用</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>未命名</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>未定义的异常码 %1</source>
        <translation>undefined exception code %1</translation>
    </message>
    <message>
        <source>未知的寄存器文件编码“%1”（应为 gbk 或 utf-8）</source>
        <translation>unknown register file encoding '%1' (must be gbk or utf-8)</translation>
    </message>
    <message>
        <source>未知的编码“%1”（应为 gbk 或 utf-8）</source>
        <translation>unknown encoding '%1' (must be gbk or utf-8)</translation>
    </message>
    <message>
        <source>未知的选项“%1”</source>
        <translation>unknown option '%1'</translation>
    </message>
    <message>
        <source>未知（%1）</source>
        <translation>unknown (%1)</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>未连接驱动器</source>
        <translation>not connected to a drive</translation>
    </message>
    <message>
        <source>未连接（正在重试） %1</source>
        <translation>not connected (retrying) %1</translation>
    </message>
    <message>
        <source>本机没有这个地址</source>
        <translation>this machine has no such address</translation>
    </message>
    <message>
        <source>条件</source>
        <translation>Condition</translation>
    </message>
    <message>
        <source>条件 %1</source>
        <translation>condition %1</translation>
    </message>
    <message>
        <source>条件 %1 已在第 %2 行定义</source>
        <translation>condition %1 is already defined on line %2</translation>
    </message>
    <message>
        <source>条件 %1 的来源不是函数，不能被调用，这条语句不起作用</source>
        <translation>the source of condition %1 is not a function, so it cannot be called; this statement does nothing</translation>
    </message>
    <message>
        <source>条件 %1 的来源不是函数，不能被转跳，这条语句不起作用</source>
        <translation>the source of condition %1 is not a function, so it cannot be jumped to; this statement does nothing</translation>
    </message>
    <message>
        <source>条件 %1 缺少表达式（应在条件行的下一行）</source>
        <translation>condition %1 lacks its expression (on the line after the condition's line)</translation>
    </message>
    <message>
        <source>条件 %1 过长（%2 字节，最多 65535 字节）</source>
        <translation>condition %1 is too long (%2 bytes, at most 65535 bytes)</translation>
    </message>
    <message>
        <source>条件 %1（第 %2 个）</source>
        <translation>condition %1 (number %2 of that ID)</translation>
    </message>
    <message>
        <source>条件ID应在128~254之间</source>
        <translation>a condition ID must be 128 to 254</translation>
    </message>
    <message>
        <source>条件中不能使用 CALL 或 GOTO</source>
        <translation>a condition cannot use CALL or GOTO</translation>
    </message>
    <message>
        <source>条件单次</source>
        <translation>Once on condition</translation>
    </message>
    <message>
        <source>条件只能有一行表达式</source>
        <translation>a condition has one line of expression only</translation>
    </message>
    <message>
        <source>条件常态</source>
        <translation>Always on condition</translation>
    </message>
    <message>
        <source>条件由假变真时写出它之前、当时和之后的行，然后结束（如 "REG[U16,MODE] == 7"）</source>
        <translation>when the condition turns from false to true, write the rows before, at and after it, then stop (such as "REG[U16,MODE] == 7")</translation>
    </message>
    <message>
        <source>条件行应为：条件 ID 源 S TRUE T FALSE F</source>
        <translation>a condition's line is: 条件 ID 源 S TRUE T FALSE F</translation>
    </message>
    <message>
        <source>条件表达式不完整</source>
        <translation>the condition's expression is incomplete</translation>
    </message>
    <message>
        <source>条件表达式是空的</source>
        <translation>the condition's expression is empty</translation>
    </message>
    <message>
        <source>条件表达式过长</source>
        <translation>the condition's expression is too long</translation>
    </message>
    <message>
        <source>条件表达式过长（超过 252 字节）</source>
        <translation>the condition's expression is too long (over 252 bytes)</translation>
    </message>
    <message>
        <source>条件读不出：%1</source>
        <translation>the condition cannot be read: %1</translation>
    </message>
    <message>
        <source>条目</source>
        <translation>Items</translation>
    </message>
    <message>
        <source>条目列表</source>
        <translation>item list</translation>
    </message>
    <message>
        <source>条目文本</source>
        <translation>Item texts</translation>
    </message>
    <message>
        <source>来源 %1 不是存在的过程，条件不会被判断</source>
        <translation>the source %1 is no existing procedure; the condition is never evaluated</translation>
    </message>
    <message>
        <source>来源过程 %1 的执行方式是%2，它从不成为当前过程，条件不会被判断</source>
        <translation>the source procedure %1 runs %2, it never becomes the current procedure; the condition is never evaluated</translation>
    </message>
    <message>
        <source>标准输出</source>
        <translation>standard output</translation>
    </message>
    <message>
        <source>校验码错误</source>
        <translation>wrong checksum</translation>
    </message>
    <message>
        <source>检查程序：每个发现一行，有错误时退出码为 1（--werror：警告也算）。</source>
        <translation>Checks the program: a line per finding; exit status 1 on an error (--werror: on a warning too).</translation>
    </message>
    <message>
        <source>检查结果</source>
        <translation>Check results</translation>
    </message>
    <message>
        <source>模拟故障</source>
        <translation>simulated fault</translation>
    </message>
    <message>
        <source>模拟故障，程序已停止：%1；仍以故障时的寄存器应答</source>
        <translation>simulated fault, the program stopped: %1; still answering with the registers as they were at the fault</translation>
    </message>
    <message>
        <source>模拟故障：%1</source>
        <translation>simulated fault: %1</translation>
    </message>
    <message>
        <source>正在写入 %1 …</source>
        <translation>writing %1 …</translation>
    </message>
    <message>
        <source>正在准备内容：%1（%2/%3）</source>
        <translation>Preparing the content: %1 (%2/%3)</translation>
    </message>
    <message>
        <source>正在取消…</source>
        <translation>Cancelling…</translation>
    </message>
    <message numerus="yes">
        <source>正在完成文件（%1 页）</source>
        <translation>
            <numerusform>Finishing the file (%1 page)</numerusform>
            <numerusform>Finishing the file (%1 pages)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在排版：已排 %1 页</source>
        <translation>
            <numerusform>Laying out: %1 page so far</numerusform>
            <numerusform>Laying out: %1 pages so far</numerusform>
        </translation>
    </message>
    <message>
        <source>正在绘制：第 %1 页，共 %2 页</source>
        <translation>Drawing: page %1 of %2</translation>
    </message>
    <message>
        <source>正在连接 %1</source>
        <translation>connecting to %1</translation>
    </message>
    <message>
        <source>此 libmosquitto 不支持 TLS</source>
        <translation>this libmosquitto does not support TLS</translation>
    </message>
    <message>
        <source>此后最多同时服务 %1 个连接，满时关闭空闲最久的连接</source>
        <translation>from now on at most %1 connections are served at once; when full, the one idle longest is closed</translation>
    </message>
    <message>
        <source>此处不能使用该运算符</source>
        <translation>this operator cannot be used here</translation>
    </message>
    <message>
        <source>此处不能插入寄存器</source>
        <translation>A register cannot be inserted here</translation>
    </message>
    <message>
        <source>此处不能插入括号</source>
        <translation>A parenthesis cannot be inserted here</translation>
    </message>
    <message>
        <source>此处不能插入数值</source>
        <translation>A value cannot be inserted here</translation>
    </message>
    <message>
        <source>此处不能插入调用或转跳</source>
        <translation>A call or jump cannot be inserted here</translation>
    </message>
    <message>
        <source>此处不能插入运算符</source>
        <translation>An operator cannot be inserted here</translation>
    </message>
    <message>
        <source>此处不能插入这一项</source>
        <translation>This item cannot be inserted here</translation>
    </message>
    <message>
        <source>此处应为 设置、期望 或 最终（set、expect、eventually）</source>
        <translation>set, expect or eventually (设置, 期望, 最终) must be here</translation>
    </message>
    <message>
        <source>此处应为“%1”</source>
        <translation>'%1' must be here</translation>
    </message>
    <message>
        <source>此处应为数值、寄存器、“(”或 NOT</source>
        <translation>a number, a register, '(' or NOT must be here</translation>
    </message>
    <message>
        <source>此处应为数值、寄存器、“(”或“~”</source>
        <translation>a number, a register, '(' or '~' must be here</translation>
    </message>
    <message>
        <source>此处应为空格和ID</source>
        <translation>a space and the ID must be here</translation>
    </message>
    <message>
        <source>此处应为运算符或“)”</source>
        <translation>an operator or ')' must be here</translation>
    </message>
    <message>
        <source>此行末尾有多余的内容</source>
        <translation>the line has more at its end</translation>
    </message>
    <message>
        <source>此行没有条件</source>
        <translation>this line has no condition</translation>
    </message>
    <message>
        <source>每个请求（连同解析主机名、建立连接）的最长时间（默认 500）</source>
        <translation>the longest time of each request, looking up the host name and connecting included (default 500)</translation>
    </message>
    <message>
        <source>每个读请求至多 N 个字（默认 125）</source>
        <translation>at most N words per read request (default 125)</translation>
    </message>
    <message>
        <source>比较两个快照时不用 --connect</source>
        <translation>no --connect when comparing two snapshots</translation>
    </message>
    <message>
        <source>比较快照与驱动器（或两个快照），每个不同的寄存器一行；相同退出码为 0，不同为 1，出错为 2。</source>
        <translation>Compares a snapshot with the drive (or two snapshots), a line per register that differs; exit status 0 when the same, 1 when different, 2 on an error.</translation>
    </message>
    <message>
        <source>比较运算符只能用于条件</source>
        <translation>comparison operators are for conditions only</translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation>MS</translation>
    </message>
    <message>
        <source>没有写入任何寄存器</source>
        <translation>no register was written</translation>
    </message>
    <message>
        <source>没有可写的状态文件夹（HOME 与 XDG_STATE_HOME 都未给出）</source>
        <translation>no state folder to write to (neither HOME nor XDG_STATE_HOME is given)</translation>
    </message>
    <message>
        <source>没有可用的用户文件夹</source>
        <translation>no user folder is available</translation>
    </message>
    <message>
        <source>没有寄存器表（--registers），不能使用寄存器名“%1”</source>
        <translation>the register name '%1' cannot be used without a register table (--registers)</translation>
    </message>
    <message>
        <source>没有授权</source>
        <translation>not authorized</translation>
    </message>
    <message>
        <source>没有空闲的文件描述符，为新连接让出</source>
        <translation>no file descriptor free; closed to make room for a new connection</translation>
    </message>
    <message>
        <source>没有给出 --connect（tcp://主机[:端口] 或 rtu:设备[,波特率[,8N1]]）</source>
        <translation>no --connect given (tcp://HOST[:PORT] or rtu:DEVICE[,BAUD[,8N1]])</translation>
    </message>
    <message>
        <source>没有给出命令</source>
        <translation>no command given</translation>
    </message>
    <message>
        <source>没有给出程序文件</source>
        <translation>no program file given</translation>
    </message>
    <message>
        <source>没有给出要写入的寄存器（如 U16:0x0010=1）</source>
        <translation>no register to write given (such as U16:0x0010=1)</translation>
    </message>
    <message>
        <source>没有给出要读取的寄存器（如 U16:0x0010）</source>
        <translation>no register to read given (such as U16:0x0010)</translation>
    </message>
    <message>
        <source>没有要备份的寄存器：给出描述寄存器的 --registers 或一个用到寄存器的程序</source>
        <translation>no register to back up: give --registers describing registers or a program that uses registers</translation>
    </message>
    <message>
        <source>没有要监视的寄存器：给出 --watch 或一个用到寄存器的程序</source>
        <translation>no register to watch: give --watch or a program that uses registers</translation>
    </message>
    <message>
        <source>没有访问权限</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>没有语句调用或转跳到这个函数条件，它不会被判断</source>
        <translation>no statement calls or jumps to this function condition; it is never evaluated</translation>
    </message>
    <message>
        <source>没有这个主机</source>
        <translation>no such host</translation>
    </message>
    <message>
        <source>没有这个寄存器</source>
        <translation>no such register</translation>
    </message>
    <message>
        <source>没有连接</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>注意：%1</source>
        <translation>note: %1</translation>
    </message>
    <message>
        <source>注释</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>流程图布局</source>
        <translation>diagram layout</translation>
    </message>
    <message>
        <source>流程图布局失败</source>
        <translation>the diagram could not be laid out</translation>
    </message>
    <message>
        <source>浮点数不能参与位运算</source>
        <translation>a float cannot take part in a bit operation</translation>
    </message>
    <message>
        <source>消息过长</source>
        <translation>the message is too long</translation>
    </message>
    <message>
        <source>源ID不能与目标ID相同</source>
        <translation>the source ID cannot be the same as a target ID</translation>
    </message>
    <message>
        <source>源ID不能与目标ID相同!</source>
        <translation>The source ID cannot be the same as a target ID!</translation>
    </message>
    <message>
        <source>源ID为“函数”的条件ID才能被调用!</source>
        <translation>Only a condition whose source is “function” can be called!</translation>
    </message>
    <message>
        <source>源ID为“函数”的条件ID才能被跳转!</source>
        <translation>Only a condition whose source is “function” can be jumped to!</translation>
    </message>
    <message>
        <source>源应为 0~126 的过程ID、全局 或 函数</source>
        <translation>the source must be a procedure ID 0 to 126, 全局 (global) or 函数 (function)</translation>
    </message>
    <message>
        <source>生成可打印的程序报告（PDF，A4）：封面、目录、条目、流程图、寄存器引用和检查结果。</source>
        <translation>Makes a printable report of the program (PDF, A4): cover, contents, items, flow chart, register references and check findings.</translation>
    </message>
    <message>
        <source>用 tavrin --help 查看用法
</source>
        <translation>See tavrin --help for the usage
</translation>
    </message>
    <message>
        <source>用户名或密码不被接受</source>
        <translation>the user name or password is not accepted</translation>
    </message>
    <message>
        <source>用户名或密码无效</source>
        <translation>the user name or password is not valid</translation>
    </message>
    <message>
        <source>用户名或密码错误</source>
        <translation>wrong user name or password</translation>
    </message>
    <message>
        <source>用法</source>
        <translation>Usage</translation>
    </message>
    <message>
        <source>用法：</source>
        <translation>Usage:</translation>
    </message>
    <message>
        <source>由文本形式生成过程文件；出错时给出 文件:行:列: 说明，不写文件。</source>
        <translation>Builds a procedure file from the text form; on an error it says FILE:LINE:COLUMN: why, and writes nothing.</translation>
    </message>
    <message>
        <source>画出程序的状态图：过程、条件、调用和转跳（默认 SVG，写到标准输出）。</source>
        <translation>Draws the program's state diagram: procedures, conditions, calls and jumps (default SVG, to the standard output).</translation>
    </message>
    <message>
        <source>监听地址无效：%1</source>
        <translation>the listening address is not valid: %1</translation>
    </message>
    <message>
        <source>目标应为 0~126 的过程ID 或 无效</source>
        <translation>the target must be a procedure ID 0 to 126 or 无效 (none)</translation>
    </message>
    <message>
        <source>相距不超过 N 个字的寄存器用一个请求连同其间的字一起读（默认 8，0 为不合并）</source>
        <translation>read registers at most N words apart in one request, with the words between (default 8, 0: never merge)</translation>
    </message>
    <message>
        <source>真目标</source>
        <translation>true target</translation>
    </message>
    <message>
        <source>真目标 %1 不是过程 ID，也不是无效，翻译时被忽略</source>
        <translation>the true target %1 is neither a procedure ID nor none; the translation ignores it</translation>
    </message>
    <message>
        <source>真目标过程 %1 不存在，条件成立时没有过程会运行</source>
        <translation>the true target procedure %1 does not exist; no procedure runs when the condition holds</translation>
    </message>
    <message>
        <source>真目标过程 %1 的执行方式是%2，成为当前过程后什么也不运行</source>
        <translation>the true target procedure %1 runs %2; as the current procedure it runs nothing</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>acknowledge</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>SECONDS</translation>
    </message>
    <message>
        <source>程序.prg</source>
        <translation>PROGRAM.prg</translation>
    </message>
    <message>
        <source>程序.prg [寄存器或ID...]</source>
        <translation>PROGRAM.prg [REGISTER-OR-ID...]</translation>
    </message>
    <message>
        <source>程序.prg 场景文件...</source>
        <translation>PROGRAM.prg SCENARIO...</translation>
    </message>
    <message>
        <source>程序.txt</source>
        <translation>PROGRAM.txt</translation>
    </message>
    <message>
        <source>程序A 程序B</source>
        <translation>PROGRAM-A PROGRAM-B</translation>
    </message>
    <message>
        <source>程序不使用寄存器。</source>
        <translation>The program uses no register.</translation>
    </message>
    <message>
        <source>程序中已没有空闲的条件ID，无法粘贴</source>
        <translation>The program has no free condition ID left; cannot paste</translation>
    </message>
    <message>
        <source>程序中已没有空闲的过程ID，无法粘贴</source>
        <translation>The program has no free procedure ID left; cannot paste</translation>
    </message>
    <message>
        <source>程序中没有条目。</source>
        <translation>The program has no item.</translation>
    </message>
    <message>
        <source>程序以 %1 使用 '%2'，请写作 %3</source>
        <translation>the program uses '%2' as %1; write %3</translation>
    </message>
    <message>
        <source>程序报告</source>
        <translation>Program report</translation>
    </message>
    <message>
        <source>程序文件</source>
        <translation>Program file</translation>
    </message>
    <message>
        <source>程序条目列表</source>
        <translation>Program items</translation>
    </message>
    <message>
        <source>程序检查</source>
        <translation>program check</translation>
    </message>
    <message>
        <source>程序流程图</source>
        <translation>Program Flow Diagram</translation>
    </message>
    <message>
        <source>程序设置“%1”中的监视寄存器：%2（可给出 --registers，或用 --watch 代替）</source>
        <translation>the watched registers in the program settings '%1': %2 (give --registers, or --watch instead)</translation>
    </message>
    <message>
        <source>程序设置“%1”已损坏（%2）；使用默认设置</source>
        <translation>the program settings '%1' are damaged (%2); using the default settings</translation>
    </message>
    <message>
        <source>稍候再接受</source>
        <translation>accepting again shortly</translation>
    </message>
    <message>
        <source>站号不符</source>
        <translation>the unit does not match</translation>
    </message>
    <message>
        <source>站号应为 1 到 247 之间的整数</source>
        <translation>the unit ID should be a whole number from 1 to 247</translation>
    </message>
    <message>
        <source>站号应为 1 到 247 之间的整数：'%1'</source>
        <translation>the unit must be a whole number from 1 to 247: '%1'</translation>
    </message>
    <message>
        <source>端口应为 0 到 65535 之间的整数：'%1'</source>
        <translation>the port must be a whole number from 0 to 65535: '%1'</translation>
    </message>
    <message>
        <source>端口应为 1 到 65535 之间的整数</source>
        <translation>the port should be a whole number from 1 to 65535</translation>
    </message>
    <message>
        <source>符号链接层数过多</source>
        <translation>too many levels of symbolic links</translation>
    </message>
    <message>
        <source>符号链接构成循环</source>
        <translation>the symbolic links form a loop</translation>
    </message>
    <message>
        <source>第 %1 行：%2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>第 %1 遍，%2：%3</source>
        <translation>pass %1, %2: %3</translation>
    </message>
    <message>
        <source>第 %1 遍：%2</source>
        <translation>pass %1: %2</translation>
    </message>
    <message>
        <source>第 %1～%2 遍中从未成立</source>
        <translation>never held in passes %1 to %2</translation>
    </message>
    <message>
        <source>第 0 遍之后运行的遍数（默认：simulate 1000 遍，serve 一直运行）</source>
        <translation>the passes to run after pass 0 (default: simulate 1000 passes, serve runs on)</translation>
    </message>
    <message>
        <source>第 0 遍没有行：期望从第 1 遍起</source>
        <translation>pass 0 has no line: expectations begin at pass 1</translation>
    </message>
    <message>
        <source>签名</source>
        <translation>Signature</translation>
    </message>
    <message>
        <source>管道或连接的另一端已关闭</source>
        <translation>the other end of the pipe or connection is closed</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>系统不支持该功能</source>
        <translation>the system does not support this function</translation>
    </message>
    <message>
        <source>系统不支持该协议</source>
        <translation>the system does not support the protocol</translation>
    </message>
    <message>
        <source>系统不支持这类地址</source>
        <translation>the system does not support this kind of address</translation>
    </message>
    <message>
        <source>系统打开的文件过多</source>
        <translation>too many open files in the system</translation>
    </message>
    <message>
        <source>系统缓冲区不足</source>
        <translation>no buffer space in the system</translation>
    </message>
    <message>
        <source>系统错误 %1（代码 %2）</source>
        <translation>system error %1 (code %2)</translation>
    </message>
    <message>
        <source>系统错误（代码 %1）</source>
        <translation>system error (code %1)</translation>
    </message>
    <message>
        <source>级别</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>给出的文件太多</source>
        <translation>too many files given</translation>
    </message>
    <message>
        <source>给出的文件太少</source>
        <translation>too few files given</translation>
    </message>
    <message>
        <source>给寄存器命名的寄存器描述文件（REGLIST 节）</source>
        <translation>the register file that names the registers (REGLIST section)</translation>
    </message>
    <message>
        <source>缺少 设置、期望 或 最终</source>
        <translation>set, expect or eventually is missing</translation>
    </message>
    <message>
        <source>缺少“)”</source>
        <translation>')' is missing</translation>
    </message>
    <message>
        <source>缺少“=”和要写入的值</source>
        <translation>'=' and the value to write are missing</translation>
    </message>
    <message>
        <source>缺少寄存器、“=”和值</source>
        <translation>the register, '=' and the value are missing</translation>
    </message>
    <message>
        <source>缺少寄存器地址或寄存器名</source>
        <translation>the register address or name is missing</translation>
    </message>
    <message>
        <source>缺少执行方式（条件单次、条件常态、常态执行 或 单次执行）</source>
        <translation>the mode is missing (条件单次, 条件常态, 常态执行 or 单次执行)</translation>
    </message>
    <message>
        <source>缺少条件表达式</source>
        <translation>the condition's expression is missing</translation>
    </message>
    <message>
        <source>缺少触发条件</source>
        <translation>the trigger condition is missing</translation>
    </message>
    <message>
        <source>网关目标设备响应失败</source>
        <translation>gateway target device failed to respond</translation>
    </message>
    <message>
        <source>网关路径不可用</source>
        <translation>gateway path unavailable</translation>
    </message>
    <message>
        <source>网络不可达</source>
        <translation>the network is unreachable</translation>
    </message>
    <message>
        <source>网络已停用</source>
        <translation>the network is down</translation>
    </message>
    <message>
        <source>网络文件已失效</source>
        <translation>the network file is stale</translation>
    </message>
    <message>
        <source>网络重置了连接</source>
        <translation>the network reset the connection</translation>
    </message>
    <message>
        <source>节名应写作 [名称]</source>
        <translation>a section name must be written [NAME]</translation>
    </message>
    <message>
        <source>范围的终点小于起点</source>
        <translation>the range ends before it begins</translation>
    </message>
    <message>
        <source>虚拟驱动器已启动：%1，站号 %2，每 1 ms 运行一遍；Ctrl+C 结束</source>
        <translation>virtual drive started: %1, unit %2, a pass every 1 ms; Ctrl+C ends</translation>
    </message>
    <message numerus="yes">
        <source>虚拟驱动器已结束：运行了 %1 遍</source>
        <translation>
            <numerusform>virtual drive ended: ran %1 pass</numerusform>
            <numerusform>virtual drive ended: ran %1 passes</numerusform>
        </translation>
    </message>
    <message>
        <source>虚拟驱动器：实时运行程序（每 1 ms 一遍），作为 Modbus 从站提供它的寄存器。</source>
        <translation>Virtual drive: runs the program in real time (a pass every 1 ms) and serves its registers as a Modbus slave.</translation>
    </message>
    <message>
        <source>表达式不完整</source>
        <translation>the expression is incomplete</translation>
    </message>
    <message>
        <source>表达式不完整，末尾缺少数值或寄存器</source>
        <translation>the expression is incomplete: a number or register is missing at its end</translation>
    </message>
    <message>
        <source>表达式不能为空</source>
        <translation>The expression cannot be empty</translation>
    </message>
    <message>
        <source>表达式不能跨行</source>
        <translation>an expression cannot span lines</translation>
    </message>
    <message>
        <source>表达式输入不完整</source>
        <translation>The expression is incomplete</translation>
    </message>
    <message>
        <source>表达式过长</source>
        <translation>The expression is too long</translation>
    </message>
    <message>
        <source>被拒绝</source>
        <translation>Refused</translation>
    </message>
    <message>
        <source>要输出的寄存器（默认：程序用到的全部）</source>
        <translation>the registers to write out (default: all the program uses)</translation>
    </message>
    <message>
        <source>规则</source>
        <translation>Rule</translation>
    </message>
    <message>
        <source>触发之前写出的行数（默认 100）</source>
        <translation>the rows written before the trigger (default 100)</translation>
    </message>
    <message>
        <source>触发之后写出的行数（默认 100）</source>
        <translation>the rows written after the trigger (default 100)</translation>
    </message>
    <message>
        <source>触发前后的样本数应在 0 到 %1 之间</source>
        <translation>the samples before and after the trigger should be 0 to %1</translation>
    </message>
    <message numerus="yes">
        <source>触发条件“%1”在%2 个样本内没有成立</source>
        <translation>
            <numerusform>the trigger condition '%1' did not hold within %2 sample</numerusform>
            <numerusform>the trigger condition '%1' did not hold within %2 samples</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>触发条件“%1”在%2 秒内没有成立</source>
        <translation>
            <numerusform>the trigger condition '%1' did not hold within %2 second</numerusform>
            <numerusform>the trigger condition '%1' did not hold within %2 seconds</numerusform>
        </translation>
    </message>
    <message>
        <source>触发条件“%1”在运行被中断之前没有成立</source>
        <translation>the trigger condition '%1' did not hold before the run was interrupted</translation>
    </message>
    <message>
        <source>触发条件第 %1 列：%2</source>
        <translation>trigger condition, column %1: %2</translation>
    </message>
    <message>
        <source>警告也按错误计入退出状态</source>
        <translation>count warnings as errors in the exit status</translation>
    </message>
    <message>
        <source>警告：文本不能还原为同一程序（%1）</source>
        <translation>warning: the text does not build back into the same program (%1)</translation>
    </message>
    <message>
        <source>计算条件时%1</source>
        <translation>while evaluating the condition: %1</translation>
    </message>
    <message>
        <source>记录超过 255 条，文件可能已经损坏</source>
        <translation>more than 255 records: the file may be damaged</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>DEVICE</translation>
    </message>
    <message>
        <source>设备不存在</source>
        <translation>no such device</translation>
    </message>
    <message>
        <source>设备不存在，或管道的另一端没有程序在读取</source>
        <translation>no such device, or no program reads the other end of the pipe</translation>
    </message>
    <message>
        <source>设备出错</source>
        <translation>device error</translation>
    </message>
    <message>
        <source>设备已挂断</source>
        <translation>the device hung up</translation>
    </message>
    <message>
        <source>设备或资源忙</source>
        <translation>the device or resource is busy</translation>
    </message>
    <message>
        <source>设置不在任何节中</source>
        <translation>a setting outside any section</translation>
    </message>
    <message>
        <source>设置只能在一个遍数上（@T，不能是范围）</source>
        <translation>a set is at one pass only (@T, not a range)</translation>
    </message>
    <message>
        <source>语句不完整</source>
        <translation>the statement is incomplete</translation>
    </message>
    <message>
        <source>语句不完整：寄存器＝后面没有表达式</source>
        <translation>the statement is incomplete: no expression after REGISTER=</translation>
    </message>
    <message>
        <source>语句之前缺少“过程”或“条件”行</source>
        <translation>a '过程' (procedure) or '条件' (condition) line is missing before the statement</translation>
    </message>
    <message>
        <source>语句应以寄存器赋值或 CALL、GOTO 开始</source>
        <translation>a statement begins with a register assignment, CALL or GOTO</translation>
    </message>
    <message>
        <source>语句过长（超过 254 字节）</source>
        <translation>the statement is too long (over 254 bytes)</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>请求超出范围：%1</source>
        <translation>the request is out of range: %1</translation>
    </message>
    <message>
        <source>请输入寄存器的地址或名称</source>
        <translation>enter the register's address or name</translation>
    </message>
    <message>
        <source>请选择串口</source>
        <translation>choose a serial port</translation>
    </message>
    <message>
        <source>读</source>
        <translation>read</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>Read</translation>
    </message>
    <message numerus="yes">
        <source>读取 %1 起 %2 个字</source>
        <translation>
            <numerusform>reading %2 word from %1</numerusform>
            <numerusform>reading %2 words from %1</numerusform>
        </translation>
    </message>
    <message>
        <source>读取失败：%1</source>
        <translation>reading failed: %1</translation>
    </message>
    <message>
        <source>读取驱动器上寄存器文件描述的每个字和程序用到的每个寄存器，写成参数快照。</source>
        <translation>Reads every word the register file describes and every register the program uses from the drive, as a parameter snapshot.</translation>
    </message>
    <message>
        <source>读取驱动器失败：%1</source>
        <translation>reading the drive failed: %1</translation>
    </message>
    <message>
        <source>读回 %1</source>
        <translation>read back %1</translation>
    </message>
    <message>
        <source>读回失败</source>
        <translation>reading back failed</translation>
    </message>
    <message>
        <source>读回失败：%1</source>
        <translation>reading back failed: %1</translation>
    </message>
    <message>
        <source>调用</source>
        <translation>call</translation>
    </message>
    <message>
        <source>调用的 ID %1 没有对应的过程或条件，这条语句不起作用</source>
        <translation>the called ID %1 has no procedure or condition; this statement does nothing</translation>
    </message>
    <message>
        <source>调用的过程在 C 文本中没有函数</source>
        <translation>the procedure called has no function in the C text</translation>
    </message>
    <message>
        <source>资源暂时不可用</source>
        <translation>the resource is not available for now</translation>
    </message>
    <message>
        <source>超出磁盘配额</source>
        <translation>the disk quota is exceeded</translation>
    </message>
    <message>
        <source>超时应为 1 到 60000 毫秒</source>
        <translation>the timeout should be 1 to 60000 ms</translation>
    </message>
    <message>
        <source>路径中有一部分不是文件夹</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>转跳</source>
        <translation>jump</translation>
    </message>
    <message>
        <source>转跳到过程 %1，它的执行方式是%2，成为当前过程后什么也不运行</source>
        <translation>jumps to procedure %1, which runs %2; as the current procedure it runs nothing</translation>
    </message>
    <message>
        <source>转跳的 ID %1 没有对应的过程或条件，这条语句不起作用</source>
        <translation>the ID %1 jumped to has no procedure or condition; this statement does nothing</translation>
    </message>
    <message>
        <source>轮询间隔应为 10 到 3600000 毫秒</source>
        <translation>the poll interval should be 10 to 3600000 ms</translation>
    </message>
    <message>
        <source>轮询间隔（默认 100）</source>
        <translation>the polling interval (default 100)</translation>
    </message>
    <message>
        <source>输入输出错误</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>输出.c</source>
        <translation>OUTPUT.c</translation>
    </message>
    <message>
        <source>输出.csv</source>
        <translation>OUTPUT.csv</translation>
    </message>
    <message>
        <source>输出.pdf</source>
        <translation>OUTPUT.pdf</translation>
    </message>
    <message>
        <source>输出.prg</source>
        <translation>OUTPUT.prg</translation>
    </message>
    <message>
        <source>输出.svg|输出.dot|输出.png</source>
        <translation>OUTPUT.svg|OUTPUT.dot|OUTPUT.png</translation>
    </message>
    <message>
        <source>输出.txt</source>
        <translation>OUTPUT.txt</translation>
    </message>
    <message>
        <source>输出.xml</source>
        <translation>OUTPUT.xml</translation>
    </message>
    <message>
        <source>输出以 UTF-8 BOM 开头，供电子表格程序认出中文</source>
        <translation>begin the output with a UTF-8 BOM, so that spreadsheets read Chinese names</translation>
    </message>
    <message>
        <source>输出文件“%1”就是输入文件“%2”，不能覆盖输入</source>
        <translation>the output file '%1' is the input file '%2'; the input is not overwritten</translation>
    </message>
    <message>
        <source>输出文件名为空</source>
        <translation>the output file name is empty</translation>
    </message>
    <message>
        <source>输出文件的扩展名须为 .svg、.dot 或 .png</source>
        <translation>the output file's extension must be .svg, .dot or .png</translation>
    </message>
    <message>
        <source>输出的编码</source>
        <translation>the output's encoding</translation>
    </message>
    <message>
        <source>输出程序的 C 伪代码（默认编码 gbk）。</source>
        <translation>Writes the program's C pseudo-code (default encoding gbk).</translation>
    </message>
    <message>
        <source>输出项目列表：每项一行，ID、类型、用途和内容以制表符分隔（默认编码 utf-8）。</source>
        <translation>Lists the items: a line each, ID, kind, purpose and content separated by tabs (default encoding utf-8).</translation>
    </message>
    <message>
        <source>过程</source>
        <translation>Procedure</translation>
    </message>
    <message>
        <source>过程 %1</source>
        <translation>procedure %1</translation>
    </message>
    <message>
        <source>过程 %1 已在第 %2 行定义</source>
        <translation>procedure %1 is already defined on line %2</translation>
    </message>
    <message>
        <source>过程 %1 的执行方式是%2，它本来就会运行，这里又调用它一次</source>
        <translation>procedure %1 runs %2, so it runs anyway; this calls it once more</translation>
    </message>
    <message>
        <source>过程 %1 第 %2 条语句</source>
        <translation>procedure %1 statement %2</translation>
    </message>
    <message>
        <source>过程 %1 过长（%2 字节，最多 65535 字节）</source>
        <translation>procedure %1 is too long (%2 bytes, at most 65535 bytes)</translation>
    </message>
    <message>
        <source>过程 %1 过长（超过 65535 字节）</source>
        <translation>procedure %1 is too long (over 65535 bytes)</translation>
    </message>
    <message>
        <source>过程 %1, 语句 %2</source>
        <translation>procedure %1, statement %2</translation>
    </message>
    <message>
        <source>过程 %1（%2）</source>
        <translation>Procedure %1 (%2)</translation>
    </message>
    <message>
        <source>过程 %1（第 %2 个）</source>
        <translation>procedure %1 (number %2 of that ID)</translation>
    </message>
    <message>
        <source>过程 ID 重复，C 文本中的函数重复</source>
        <translation>the procedure ID is repeated, and so is its function in the C text</translation>
    </message>
    <message>
        <source>过程ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>过程ID不存在!</source>
        <translation>No item has this ID!</translation>
    </message>
    <message>
        <source>过程ID已存在</source>
        <translation>This ID is already used</translation>
    </message>
    <message>
        <source>过程ID已存在!</source>
        <translation>This ID is already used!</translation>
    </message>
    <message>
        <source>过程ID应在0~126之间</source>
        <translation>a procedure ID must be 0 to 126</translation>
    </message>
    <message>
        <source>过程ID应在128~254之间</source>
        <translation>The ID should be between 128 and 254</translation>
    </message>
    <message>
        <source>过程没有语句</source>
        <translation>the procedure has no statement</translation>
    </message>
    <message>
        <source>过程表达式不能为空!</source>
        <translation>The procedure has no statement!</translation>
    </message>
    <message>
        <source>过程调用形成循环：%1，在驱动器上会无限递归</source>
        <translation>procedure calls form a loop: %1; on the drive it recurses without end</translation>
    </message>
    <message>
        <source>过程调用经条件的分支形成循环：%1，条件一直成立时会无限递归</source>
        <translation>procedure calls form a loop through a condition's branches: %1; it recurses without end while the condition holds</translation>
    </message>
    <message>
        <source>过程过长</source>
        <translation>The procedure is too long</translation>
    </message>
    <message>
        <source>运行了 T 遍时写入寄存器（默认 T 为 0）</source>
        <translation>write the register when T passes have run (default T is 0)</translation>
    </message>
    <message>
        <source>运行测试场景：每个场景一行（通过/失败）；全部通过为 0，有失败为 1，用法或文件错误为 2。</source>
        <translation>Runs test scenarios: a line per scenario (passed/failed); 0 when all pass, 1 when one fails, 2 on a usage or file error.</translation>
    </message>
    <message>
        <source>运行这么多秒后结束（有 --trigger 时：等待触发的时间）</source>
        <translation>stop after this many seconds (with --trigger: the time to wait for the trigger)</translation>
    </message>
    <message>
        <source>这不是 Tavrin 参数快照（第一行应为“%1”）</source>
        <translation>this is no Tavrin parameter snapshot (the first line should be '%1')</translation>
    </message>
    <message>
        <source>这不是 Tavrin 程序设置文件</source>
        <translation>this is not a Tavrin program settings file</translation>
    </message>
    <message>
        <source>这是一个文件夹</source>
        <translation>this is a folder</translation>
    </message>
    <message>
        <source>这条语句在程序文件中已损坏（只列出了原始字节），不能读入</source>
        <translation>this statement is damaged in the program file (only its raw bytes are listed) and cannot be read</translation>
    </message>
    <message>
        <source>连接 '%1' 应写作 rtu:设备[,波特率[,8N1|8E1|8O1|8N2]]</source>
        <translation>the link '%1' must be written rtu:DEVICE[,BAUD[,8N1|8E1|8O1|8N2]]</translation>
    </message>
    <message>
        <source>连接 '%1' 应写作 tcp://主机[:端口] 或 rtu:设备[,波特率[,8N1|8E1|8O1|8N2]]</source>
        <translation>the link '%1' must be written tcp://HOST[:PORT] or rtu:DEVICE[,BAUD[,8N1|8E1|8O1|8N2]]</translation>
    </message>
    <message>
        <source>连接 '%1' 的 IPv6 地址无效</source>
        <translation>the link '%1' has an IPv6 address that is not valid</translation>
    </message>
    <message>
        <source>连接 '%1' 的 IPv6 地址缺少 ]</source>
        <translation>the link '%1' lacks the ] of its IPv6 address</translation>
    </message>
    <message>
        <source>连接 '%1' 的串口设备名无效</source>
        <translation>the link '%1' has a serial device name that is not valid</translation>
    </message>
    <message>
        <source>连接 '%1' 的主机名无效</source>
        <translation>the link '%1' has a host name that is not valid</translation>
    </message>
    <message>
        <source>连接 '%1' 的地址后应为 :端口</source>
        <translation>the link '%1' must have :PORT after its address</translation>
    </message>
    <message>
        <source>连接 '%1' 的数据格式应为 8N1、8E1、8O1 或 8N2</source>
        <translation>the link '%1' must have the data format 8N1, 8E1, 8O1 or 8N2</translation>
    </message>
    <message>
        <source>连接 '%1' 的波特率无效（1200 到 921600 的标准值）</source>
        <translation>the link '%1' has a baud rate that is not valid (a standard value from 1200 to 921600)</translation>
    </message>
    <message>
        <source>连接 '%1' 的端口为空</source>
        <translation>the link '%1' has an empty port</translation>
    </message>
    <message>
        <source>连接 '%1' 的端口应为 1 到 65535</source>
        <translation>the link '%1' must have a port from 1 to 65535</translation>
    </message>
    <message>
        <source>连接 '%1' 缺少串口设备</source>
        <translation>the link '%1' lacks the serial device</translation>
    </message>
    <message>
        <source>连接 '%1' 缺少主机地址</source>
        <translation>the link '%1' lacks the host's address</translation>
    </message>
    <message>
        <source>连接出错</source>
        <translation>connection error</translation>
    </message>
    <message>
        <source>连接在写入时断开，驱动器可能已收到</source>
        <translation>the connection was lost during the write; the drive may have received it</translation>
    </message>
    <message>
        <source>连接已关闭发送</source>
        <translation>the connection was shut down for sending</translation>
    </message>
    <message>
        <source>连接已关闭，未写入</source>
        <translation>the connection is closed; not written</translation>
    </message>
    <message>
        <source>连接已关闭：%1（%2）</source>
        <translation>connection closed: %1 (%2)</translation>
    </message>
    <message>
        <source>连接已打开：%1（共 %2 个连接）</source>
        <translation>connection opened: %1 (connections open: %2)</translation>
    </message>
    <message>
        <source>连接已断开</source>
        <translation>the connection was lost</translation>
    </message>
    <message>
        <source>连接被中止</source>
        <translation>connection aborted</translation>
    </message>
    <message>
        <source>连接被对方重置</source>
        <translation>connection reset by the other end</translation>
    </message>
    <message>
        <source>连接被拒绝</source>
        <translation>connection refused</translation>
    </message>
    <message>
        <source>选项 %1 不带值</source>
        <translation>the option %1 takes no value</translation>
    </message>
    <message>
        <source>选项 %1 的值为空</source>
        <translation>the option %1 has an empty value</translation>
    </message>
    <message>
        <source>选项 %1 缺少值</source>
        <translation>the option %1 lacks its value</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>通过 %1：%2</source>
        <translation>passed %1: %2</translation>
    </message>
    <message>
        <source>遍数不能超过 %1</source>
        <translation>the pass cannot be over %1</translation>
    </message>
    <message>
        <source>遍数之后应为空格和 设置、期望 或 最终</source>
        <translation>the pass must be followed by a space and set, expect or eventually</translation>
    </message>
    <message>
        <source>链接过多</source>
        <translation>too many links</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>错误 %1</source>
        <translation>error %1</translation>
    </message>
    <message>
        <source>键盘: %1</source>
        <translation>Keyboard: %1</translation>
    </message>
    <message>
        <source>键盘: %1 再按 %2</source>
        <translation>Keyboard: %1 then %2</translation>
    </message>
    <message>
        <source>键盘: %1 或 %2</source>
        <translation>Keyboard: %1 or %2</translation>
    </message>
    <message>
        <source>长度字段无效</source>
        <translation>the length field is not valid</translation>
    </message>
    <message>
        <source>非法功能</source>
        <translation>illegal function</translation>
    </message>
    <message>
        <source>非法数据值</source>
        <translation>illegal data value</translation>
    </message>
    <message>
        <source>非法数据地址</source>
        <translation>illegal data address</translation>
    </message>
    <message>
        <source>顺序改变
</source>
        <translation>order changed
</translation>
    </message>
    <message>
        <source>驱动器与勾选的寄存器已相同，不需要写入</source>
        <translation>the drive already holds the checked registers' values; nothing to write</translation>
    </message>
    <message>
        <source>驱动器与快照相同，不需要写入
</source>
        <translation>the drive is the same as the snapshot; nothing to write
</translation>
    </message>
    <message>
        <source>驱动器在主题中的名称，每个 --connect 一个</source>
        <translation>the drive's name in the topic, one for each --connect</translation>
    </message>
    <message>
        <source>驱动器返回异常 %1（%2）：%3</source>
        <translation>the drive answered with exception %1 (%2): %3</translation>
    </message>
    <message>
        <source>驱动器：tcp://主机[:端口]（默认 502）或 rtu:设备[,波特率[,8N1|8E1|8O1|8N2]]</source>
        <translation>the drive: tcp://HOST[:PORT] (default 502) or rtu:DEVICE[,BAUD[,8N1|8E1|8O1|8N2]]</translation>
    </message>
    <message>
        <source>（文本相同，记录字节不同）</source>
        <translation>(the same text, different record bytes)</translation>
    </message>
    <message>
        <source>（无语句）</source>
        <translation>(no statement)</translation>
    </message>
    <message>
        <source>（未描述）</source>
        <translation>(not described)</translation>
    </message>
    <message>
        <source>（条件 %1）过程 %2</source>
        <translation>(condition %1) procedure %2</translation>
    </message>
    <message>
        <source>（没有引用）</source>
        <translation>(no references)</translation>
    </message>
    <message>
        <source>（缺失）</source>
        <translation>(missing)</translation>
    </message>
    <message>
        <source>（超出地址范围）</source>
        <translation>(out of the address range)</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>，%1 个无效目标（红框）</source>
        <translation>, %1 invalid targets (red frame)</translation>
    </message>
    <message>
        <source>，%1 条从不判断（灰色）</source>
        <translation>, never tested (grey): %1</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>；之前已写入：%1</source>
        <translation>; written before that: %1</translation>
    </message>
</context>
<context>
    <name>Tavrin/condition word</name>
    <message>
        <source>当前过程</source>
        <translation>cur</translation>
    </message>
</context>
<context>
    <name>Tavrin/in a message</name>
    <message>
        <source>单次执行</source>
        <translation>once</translation>
    </message>
    <message>
        <source>常态执行</source>
        <translation>always</translation>
    </message>
    <message>
        <source>条件单次</source>
        <translation>once on condition</translation>
    </message>
    <message>
        <source>条件常态</source>
        <translation>always on condition</translation>
    </message>
</context>
<context>
    <name>Tavrin/placeholder</name>
    <message>
        <source>名称</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>寄存器</source>
        <translation>REGISTER</translation>
    </message>
    <message>
        <source>条件</source>
        <translation>CONDITION</translation>
    </message>
    <message>
        <source>用户</source>
        <translation>USER</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>LINK</translation>
    </message>
</context>
<context>
    <name>Tavrin/severity</name>
    <message>
        <source>提示</source>
        <translation>note</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>warning</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>error</translation>
    </message>
</context>
<context>
    <name>Tavrin/where used</name>
    <message>
        <source>来源</source>
        <translation>source</translation>
    </message>
</context>
</TS>
