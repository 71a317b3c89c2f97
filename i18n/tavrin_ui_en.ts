<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>Tavrin</name>
    <message numerus="yes">
        <source>
驱动器拒绝读取 %1 个寄存器，已在快照中记为注释，恢复时跳过。</source>
        <translation>
            <numerusform>
The drive refused to read %1 register; it is noted as a comment in the snapshot and skipped on restore.</numerusform>
            <numerusform>
The drive refused to read %1 registers; they are noted as comments in the snapshot and skipped on restore.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 %2 项</source>
        <translation>
            <numerusform>%1 %2 item</numerusform>
            <numerusform>%1 %2 items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 次写入，最新的在前（%2）</source>
        <translation>
            <numerusform>%1 write, newest first (%2)</numerusform>
            <numerusform>%1 writes, newest first (%2)</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 的引用</source>
        <translation>%1: references</translation>
    </message>
    <message>
        <source>%1 第 %2 行第 %3 列：%4</source>
        <translation>%1 line %2, column %3: %4</translation>
    </message>
    <message>
        <source>%1-参数快照.txt</source>
        <translation>%1-snapshot.txt</translation>
    </message>
    <message>
        <source>%1有误（%2），仍用：%3</source>
        <translation>%1 is wrong (%2), still using: %3</translation>
    </message>
    <message>
        <source>%1条件 %2</source>
        <translation>%1 condition %2</translation>
    </message>
    <message>
        <source>%1过程 %2</source>
        <translation>%1 procedure %2</translation>
    </message>
    <message>
        <source>(无)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>9999 个过程，9999 个函数条件，9999 条条件箭头，9999 条调用/转跳箭头。</source>
        <translation>procedures: 9999, function conditions: 9999, condition arrows: 9999, call/jump arrows: 9999.</translation>
    </message>
    <message>
        <source>CSV 文件(*.csv)|*.csv|</source>
        <translation>CSV files (*.csv)|*.csv|</translation>
    </message>
    <message>
        <source>Ctrl+滚轮缩放，Ctrl+0 适应窗口，双击节点编辑。</source>
        <translation>Ctrl+wheel zooms, Ctrl+0 fits the window, double-click a node to edit it.</translation>
    </message>
    <message>
        <source>C语言伪代码预览</source>
        <translation>C pseudo-code preview</translation>
    </message>
    <message>
        <source>HMI 和 SCADA 可经 Modbus TCP 读写本次运行的寄存器；写入在下一遍之前生效。</source>
        <translation>HMI and SCADA read and write this run's registers over Modbus TCP; a write takes effect before the next pass.</translation>
    </message>
    <message>
        <source>Modbus从站(&amp;M)...</source>
        <translation>&amp;Modbus slave...</translation>
    </message>
    <message>
        <source>PDF 文件(*.pdf)|*.pdf|</source>
        <translation>PDF files (*.pdf)|*.pdf|</translation>
    </message>
    <message>
        <source>TCP 地址(&amp;A):</source>
        <translation>TCP &amp;address:</translation>
    </message>
    <message>
        <source>TCP 地址:</source>
        <translation>TCP address:</translation>
    </message>
    <message>
        <source>Tavrin 1.0 版</source>
        <translation>Tavrin version 1.0</translation>
    </message>
    <message>
        <source>Zorvik自定义过程文件(*.prg)|*.prg|</source>
        <translation>Zorvik custom procedure files (*.prg)|*.prg|</translation>
    </message>
    <message>
        <source>Zorvik自定义过程文件(*.prg)|*.prg|寄存器描述文件(*.ini)|*.ini|</source>
        <translation>Zorvik custom procedure files (*.prg)|*.prg|Register description files (*.ini)|*.ini|</translation>
    </message>
    <message>
        <source>restore 命令</source>
        <translation>restore command</translation>
    </message>
    <message>
        <source>write 命令</source>
        <translation>write command</translation>
    </message>
    <message>
        <source>“%1”不是这个编辑器的键</source>
        <translation>“%1” is not a key of this editor</translation>
    </message>
    <message>
        <source>“前”应为 0 到 %1 的整数：'%2'</source>
        <translation>“Pre” should be a whole number from 0 to %1: '%2'</translation>
    </message>
    <message>
        <source>“后”应为 0 到 %1 的整数：'%2'</source>
        <translation>“Post” should be a whole number from 0 to %1: '%2'</translation>
    </message>
    <message>
        <source>←退格</source>
        <translation>← Back</translation>
    </message>
    <message>
        <source>。</source>
        <translation>. </translation>
    </message>
    <message>
        <source>上次运行时有未保存的修改（%1）。
要恢复这些修改吗？</source>
        <translation>The last run left unsaved changes (%1).
Do you want to recover these changes?</translation>
    </message>
    <message>
        <source>上次运行时有未保存的修改（%1），保存于 %2。
要恢复这些修改吗？</source>
        <translation>The last run left unsaved changes (%1), saved at %2.
Do you want to recover these changes?</translation>
    </message>
    <message>
        <source>上移	Alt+Up</source>
        <translation>Move up	Alt+Up</translation>
    </message>
    <message>
        <source>下移	Alt+Down</source>
        <translation>Move down	Alt+Down</translation>
    </message>
    <message>
        <source>不同的寄存器（勾选的可恢复为快照中的值）(&amp;G):</source>
        <translation>Differin&amp;g registers (checked ones can be restored to the snapshot's values):</translation>
    </message>
    <message>
        <source>与快照比较</source>
        <translation>Compare with Snapshot</translation>
    </message>
    <message>
        <source>与快照比较(&amp;M)...</source>
        <translation>Co&amp;mpare with Snapshot...</translation>
    </message>
    <message>
        <source>与该ID相关联的条件也会被删除，真的要删除该过程吗?</source>
        <translation>The conditions tied to this ID are deleted too. Really delete this procedure?</translation>
    </message>
    <message>
        <source>串口(&amp;S):</source>
        <translation>&amp;Serial port:</translation>
    </message>
    <message>
        <source>串口:</source>
        <translation>Serial port:</translation>
    </message>
    <message>
        <source>主机</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>之前</source>
        <translation>Before</translation>
    </message>
    <message>
        <source>从 %1 备份到“%2”</source>
        <translation>Backing up %1 to “%2”</translation>
    </message>
    <message>
        <source>从快照恢复</source>
        <translation>Restore from Snapshot</translation>
    </message>
    <message>
        <source>从快照恢复(&amp;R)...</source>
        <translation>&amp;Restore from Snapshot...</translation>
    </message>
    <message>
        <source>代码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>Where</translation>
    </message>
    <message>
        <source>低位字在前</source>
        <translation>Low word first</translation>
    </message>
    <message>
        <source>作为Modbus从站</source>
        <translation>Modbus Slave</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>保存(&amp;S)	Ctrl+S</source>
        <translation>&amp;Save	Ctrl+S</translation>
    </message>
    <message>
        <source>保存程序</source>
        <translation>Save Program</translation>
    </message>
    <message>
        <source>修改条件 %1</source>
        <translation>Edit condition %1</translation>
    </message>
    <message>
        <source>修改过程 %1</source>
        <translation>Edit procedure %1</translation>
    </message>
    <message>
        <source>停止Modbus从站(&amp;M)</source>
        <translation>Stop &amp;Modbus slave</translation>
    </message>
    <message>
        <source>停止位(&amp;O):</source>
        <translation>St&amp;op bits:</translation>
    </message>
    <message>
        <source>停止位:</source>
        <translation>Stop bits:</translation>
    </message>
    <message>
        <source>偶</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>光标: ←/→、Home/End 或单击；Shift+←/→ 选中光标旁的一项，再按键替换它；键盘输入运算符，数字转到数据框</source>
        <translation>Cursor: ←/→, Home/End or a click; Shift+←/→ selects the item beside the cursor, a key then replaces it; typed operators go in, digits go to the data box</translation>
    </message>
    <message>
        <source>光标前没有可删去的项</source>
        <translation>Nothing before the cursor to delete</translation>
    </message>
    <message>
        <source>光标前没有可选的项</source>
        <translation>Nothing before the cursor to select</translation>
    </message>
    <message>
        <source>光标后没有可选的项</source>
        <translation>Nothing after the cursor to select</translation>
    </message>
    <message>
        <source>全局</source>
        <translation>Global</translation>
    </message>
    <message>
        <source>全选(&amp;A)</source>
        <translation>Select &amp;All</translation>
    </message>
    <message numerus="yes">
        <source>共 %1 页</source>
        <translation>
            <numerusform>%1 page</numerusform>
            <numerusform>%1 pages</numerusform>
        </translation>
    </message>
    <message>
        <source>关于 Tavrin</source>
        <translation>About Tavrin</translation>
    </message>
    <message>
        <source>关于 Tavrin(&amp;A)...</source>
        <translation>&amp;About Tavrin...</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>关闭(&amp;C)	Alt+F4</source>
        <translation>&amp;Close	Alt+F4</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>Content</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>Written</translation>
    </message>
    <message>
        <source>写入已发给驱动器，但没有记入写入记录：

</source>
        <translation>The writes were sent to the drive but not recorded in the write record:

</translation>
    </message>
    <message>
        <source>写入记录</source>
        <translation>Write Record</translation>
    </message>
    <message>
        <source>写入记录(&amp;W)...</source>
        <translation>&amp;Write Record...</translation>
    </message>
    <message>
        <source>写入驱动器</source>
        <translation>Write to drive</translation>
    </message>
    <message>
        <source>准备(&amp;P)</source>
        <translation>&amp;Prime</translation>
    </message>
    <message>
        <source>函数</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>删除	Delete</source>
        <translation>Delete	Delete</translation>
    </message>
    <message>
        <source>删除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>删除(&amp;D)	Del</source>
        <translation>&amp;Delete	Del</translation>
    </message>
    <message>
        <source>删除(&amp;R)</source>
        <translation>&amp;Remove</translation>
    </message>
    <message>
        <source>刷新(&amp;F)</source>
        <translation>Re&amp;fresh</translation>
    </message>
    <message>
        <source>前:</source>
        <translation>Pre:</translation>
    </message>
    <message>
        <source>剪切</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>剪切(&amp;T)	Ctrl+X</source>
        <translation>Cu&amp;t	Ctrl+X</translation>
    </message>
    <message>
        <source>剪贴板中没有可以粘贴的过程或条件</source>
        <translation>The clipboard holds no procedure or condition to paste</translation>
    </message>
    <message>
        <source>剪贴板中的文字不是过程或条件，无法粘贴
第 %1 行，第 %2 列：%3</source>
        <translation>The text on the clipboard is not a procedure or condition and cannot be pasted
line %1, column %2: %3</translation>
    </message>
    <message>
        <source>勾选寄存器以绘图</source>
        <translation>Check registers to plot them</translation>
    </message>
    <message>
        <source>单次常态</source>
        <translation>Once</translation>
    </message>
    <message>
        <source>单步(F10)</source>
        <translation>Step (F10)</translation>
    </message>
    <message>
        <source>参数快照(*.txt)|*.txt|所有文件(*)|*|</source>
        <translation>Parameter snapshots (*.txt)|*.txt|All files (*)|*|</translation>
    </message>
    <message>
        <source>双击一行打开该项目的编辑器。</source>
        <translation>Double-click a row to open the item's editor.</translation>
    </message>
    <message>
        <source>双击失败的一行，在模拟窗口中查看该遍。</source>
        <translation>Double-click a failed row to see that pass in the simulator.</translation>
    </message>
    <message>
        <source>取 消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>另存为(&amp;A)...	Ctrl+Shift+S</source>
        <translation>Save &amp;As...	Ctrl+Shift+S</translation>
    </message>
    <message>
        <source>只列出前 %1 条。</source>
        <translation>Only the first %1 are listed. </translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>后:</source>
        <translation>Post:</translation>
    </message>
    <message numerus="yes">
        <source>向驱动器 %1 写入 %2 个寄存器，恢复为快照“%3”中的值？

写入运行中的驱动器无法撤销。</source>
        <translation>
            <numerusform>Write %2 register to drive %1, restoring the value in snapshot “%3”?

Writes to a running drive cannot be undone.</numerusform>
            <numerusform>Write %2 registers to drive %1, restoring the values in snapshot “%3”?

Writes to a running drive cannot be undone.</numerusform>
        </translation>
    </message>
    <message>
        <source>向驱动器写入 %1？

写入运行中的驱动器无法撤销。</source>
        <translation>Write %1 to the drive?

Writes to a running drive cannot be undone.</translation>
    </message>
    <message>
        <source>启动</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>图太大，%1 页放不下可读的大小；完整的图可用 tavrin graph 导出为 SVG 查看。</source>
        <translation>The diagram is too large for %1 pages at a readable size; export the whole diagram as SVG with tavrin graph.</translation>
    </message>
    <message>
        <source>在此之前插入	Insert</source>
        <translation>Insert before	Insert</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>在线(&amp;L)</source>
        <translation>On&amp;line</translation>
    </message>
    <message>
        <source>在线监视</source>
        <translation>Online Monitor</translation>
    </message>
    <message>
        <source>在线窗口</source>
        <translation>online window</translation>
    </message>
    <message>
        <source>在线窗口正在使用串口 %1。

先断开在线窗口的连接，再继续？</source>
        <translation>The online window is using serial port %1.

Disconnect the online window first and go on?</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>地址(&amp;H):</source>
        <translation>Add&amp;ress:</translation>
    </message>
    <message>
        <source>地址:</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>地址（0x0100、256）或寄存器表中的名称（SPD、SPD+1）；Enter 添加</source>
        <translation>An address (0x0100, 256) or a name from the register table (SPD, SPD+1); Enter adds it</translation>
    </message>
    <message>
        <source>场景</source>
        <translation>Scenario</translation>
    </message>
    <message>
        <source>场景失败：第 %1 遍</source>
        <translation>Scenario failed: pass %1</translation>
    </message>
    <message>
        <source>备份参数</source>
        <translation>Back Up Parameters</translation>
    </message>
    <message>
        <source>备份参数(&amp;B)...</source>
        <translation>&amp;Back Up Parameters...</translation>
    </message>
    <message>
        <source>备份失败，没有写入快照：</source>
        <translation>The backup failed; no snapshot was written: </translation>
    </message>
    <message>
        <source>复位(&amp;R)</source>
        <translation>&amp;Reset</translation>
    </message>
    <message>
        <source>复制	Ctrl+D</source>
        <translation>Duplicate	Ctrl+D</translation>
    </message>
    <message>
        <source>复制(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>复制(&amp;C)	Ctrl+C</source>
        <translation>&amp;Copy	Ctrl+C</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>奇</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>字序(&amp;W):</source>
        <translation>&amp;Word order:</translation>
    </message>
    <message>
        <source>字序:</source>
        <translation>Word order:</translation>
    </message>
    <message>
        <source>实时</source>
        <translation>Real time</translation>
    </message>
    <message>
        <source>寄存器</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>寄存器(&amp;G)（勾选的画在右侧，双击数值写入驱动器）:</source>
        <translation>Re&amp;gisters (check to plot; double-click a value to write it):</translation>
    </message>
    <message>
        <source>寄存器(&amp;T)（勾选的画在右侧，双击数值可改写）:</source>
        <translation>Regis&amp;ters (check to plot; double-click a value to change it):</translation>
    </message>
    <message>
        <source>寄存器描述文件(*.ini)|*.ini|</source>
        <translation>Register description files (*.ini)|*.ini|</translation>
    </message>
    <message>
        <source>寄存器（勾选的画在右侧，双击数值写入驱动器）:</source>
        <translation>Registers (check to plot; double-click a value to write it):</translation>
    </message>
    <message>
        <source>寄存器（勾选的画在右侧，双击数值可改写）:</source>
        <translation>Registers (check to plot; double-click a value to change it):</translation>
    </message>
    <message>
        <source>导出CSV(&amp;E)...</source>
        <translation>&amp;Export CSV...</translation>
    </message>
    <message>
        <source>导出PDF</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>导出PDF(&amp;E)...</source>
        <translation>&amp;Export PDF...</translation>
    </message>
    <message>
        <source>导出PDF失败：“%1”
%2</source>
        <translation>Exporting the PDF failed: “%1”
%2</translation>
    </message>
    <message>
        <source>导出模拟结果为CSV</source>
        <translation>Export the Simulation as CSV</translation>
    </message>
    <message>
        <source>导出触发记录为CSV</source>
        <translation>Export the Trigger Record as CSV</translation>
    </message>
    <message>
        <source>导出趋势为CSV</source>
        <translation>Export the Trend as CSV</translation>
    </message>
    <message>
        <source>已保留</source>
        <translation>Kept</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>已取消比较。</source>
        <translation>The comparison was cancelled.</translation>
    </message>
    <message>
        <source>已取消，没有写入快照。</source>
        <translation>Cancelled; no snapshot was written.</translation>
    </message>
    <message numerus="yes">
        <source>已备份 %1 个寄存器到“%2”。</source>
        <translation>
            <numerusform>Backed up %1 register to “%2”.</numerusform>
            <numerusform>Backed up %1 registers to “%2”.</numerusform>
        </translation>
    </message>
    <message>
        <source>已设断点：</source>
        <translation>Breakpoint: </translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>常态执行</source>
        <translation>Always</translation>
    </message>
    <message>
        <source>引用 - %1</source>
        <translation>References - %1</translation>
    </message>
    <message>
        <source>当前程序尚未保存，确定要放弃修改吗?</source>
        <translation>The program is not saved. Discard the changes?</translation>
    </message>
    <message>
        <source>当前遍: %1</source>
        <translation>Pass: %1</translation>
    </message>
    <message>
        <source>当前遍: %1（断点）</source>
        <translation>Pass: %1 (breakpoint)</translation>
    </message>
    <message>
        <source>当前遍: 未开始</source>
        <translation>Pass: not started</translation>
    </message>
    <message>
        <source>快照</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>快照“%1”：%2</source>
        <translation>Snapshot “%1”: %2</translation>
    </message>
    <message>
        <source>快照中没有值</source>
        <translation>No value in the snapshot</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>恢复勾选的(&amp;R)...</source>
        <translation>&amp;Restore checked...</translation>
    </message>
    <message>
        <source>恢复失败，没有写入任何寄存器：</source>
        <translation>The restore failed; no register was written: </translation>
    </message>
    <message>
        <source>恢复文件已损坏，无法恢复</source>
        <translation>The recovery file is damaged and cannot be recovered</translation>
    </message>
    <message>
        <source>恢复未保存的修改</source>
        <translation>Recover unsaved changes</translation>
    </message>
    <message>
        <source>恢复窗口</source>
        <translation>restore window</translation>
    </message>
    <message>
        <source>打印(&amp;P)...	Ctrl+P</source>
        <translation>&amp;Print...	Ctrl+P</translation>
    </message>
    <message>
        <source>打印失败
</source>
        <translation>Printing failed
</translation>
    </message>
    <message>
        <source>打印报告</source>
        <translation>Print Report</translation>
    </message>
    <message>
        <source>打印程序报告</source>
        <translation>Print the Program Report</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>打开 %1</source>
        <translation>Open %1</translation>
    </message>
    <message>
        <source>打开(&amp;O)...	Ctrl+O</source>
        <translation>&amp;Open...	Ctrl+O</translation>
    </message>
    <message>
        <source>打开程序或寄存器描述文件</source>
        <translation>Open a Program or Register Description File</translation>
    </message>
    <message>
        <source>打开要与驱动器比较的参数快照</source>
        <translation>Open the Snapshot to Compare with the Drive</translation>
    </message>
    <message>
        <source>打开要恢复到驱动器的参数快照</source>
        <translation>Open the Snapshot to Restore to the Drive</translation>
    </message>
    <message>
        <source>找到寄存器描述文件 %1</source>
        <translation>Find the register description file %1</translation>
    </message>
    <message>
        <source>把驱动器参数备份为快照</source>
        <translation>Back Up the Drive's Parameters as a Snapshot</translation>
    </message>
    <message>
        <source>报告已发送到打印机“%1”
%2。</source>
        <translation>The report was sent to printer “%1”
%2.</translation>
    </message>
    <message>
        <source>报告已导出到
%1
%2。</source>
        <translation>The report was exported to
%1
%2.</translation>
    </message>
    <message>
        <source>报告已打印到文件
%1
%2。</source>
        <translation>The report was printed to the file
%1
%2.</translation>
    </message>
    <message>
        <source>插入寄存器</source>
        <translation>Insert register</translation>
    </message>
    <message>
        <source>插入数据</source>
        <translation>Insert data</translation>
    </message>
    <message>
        <source>插入表达式</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>撤销%1(&amp;U)</source>
        <translation>&amp;Undo %1</translation>
    </message>
    <message>
        <source>撤销(&amp;U)	Ctrl+Z</source>
        <translation>&amp;Undo	Ctrl+Z</translation>
    </message>
    <message>
        <source>放弃</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>数值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>数值(&amp;V):</source>
        <translation>&amp;Value:</translation>
    </message>
    <message>
        <source>数值:</source>
        <translation>Value:</translation>
    </message>
    <message>
        <source>数据类型:</source>
        <translation>Data type:</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>文件太大，不是参数快照</source>
        <translation>the file is too large to be a parameter snapshot</translation>
    </message>
    <message>
        <source>文件已更改，按新内容运行。</source>
        <translation>The file has changed; it ran as it is now. </translation>
    </message>
    <message>
        <source>文件无法使用：</source>
        <translation>The file cannot be used: </translation>
    </message>
    <message>
        <source>断开(&amp;D)</source>
        <translation>&amp;Disconnect</translation>
    </message>
    <message>
        <source>断点(&amp;B):</source>
        <translation>&amp;Breakpoint:</translation>
    </message>
    <message>
        <source>断点:</source>
        <translation>Breakpoint:</translation>
    </message>
    <message>
        <source>断点条件无法计算：%1

运行已停止。</source>
        <translation>The breakpoint condition cannot be evaluated: %1

The run has stopped.</translation>
    </message>
    <message>
        <source>断点条件第 %1 个字符处：%2</source>
        <translation>Breakpoint condition, character %1: %2</translation>
    </message>
    <message>
        <source>断点：第 %1 遍</source>
        <translation>Breakpoint: pass %1</translation>
    </message>
    <message>
        <source>新条件有误，仍用：</source>
        <translation>The new condition is wrong; still using: </translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>无法写入快照“%1”：%2</source>
        <translation>Cannot write snapshot “%1”: %2</translation>
    </message>
    <message>
        <source>无法写入文件 %1：%2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
    <message>
        <source>无法开始新的一页</source>
        <translation>cannot start a new page</translation>
    </message>
    <message>
        <source>无法开始绘制页面</source>
        <translation>cannot start drawing the pages</translation>
    </message>
    <message>
        <source>无法打开快照“%1”：%2</source>
        <translation>Cannot open snapshot “%1”: %2</translation>
    </message>
    <message>
        <source>无法显示流程图</source>
        <translation>Cannot show the flow diagram</translation>
    </message>
    <message>
        <source>无法比较：</source>
        <translation>Cannot compare: </translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>时间(s)</source>
        <translation>Time (s)</translation>
    </message>
    <message>
        <source>时间: </source>
        <translation>Time: </translation>
    </message>
    <message>
        <source>时间: 0.000 s</source>
        <translation>Time: 0.000 s</translation>
    </message>
    <message>
        <source>暂停(F5)</source>
        <translation>Pause (F5)</translation>
    </message>
    <message>
        <source>更改连接(&amp;H)...</source>
        <translation>C&amp;hange drive...</translation>
    </message>
    <message>
        <source>最多同时绘制 %1 个寄存器。</source>
        <translation>At most %1 registers are plotted at a time.</translation>
    </message>
    <message>
        <source>最大化(&amp;X)</source>
        <translation>Ma&amp;ximize</translation>
    </message>
    <message>
        <source>最小化(&amp;N)</source>
        <translation>Mi&amp;nimize</translation>
    </message>
    <message>
        <source>最快</source>
        <translation>Fastest</translation>
    </message>
    <message>
        <source>最近打开的文件(&amp;R)</source>
        <translation>&amp;Recent Files</translation>
    </message>
    <message>
        <source>未准备</source>
        <translation>Not primed</translation>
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
        <source>未命名的程序</source>
        <translation>an untitled program</translation>
    </message>
    <message>
        <source>未设断点</source>
        <translation>No breakpoint</translation>
    </message>
    <message>
        <source>未设断点；%1：</source>
        <translation>No breakpoint; %1: </translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>未连接驱动器。</source>
        <translation>No drive is connected.</translation>
    </message>
    <message>
        <source>本遍运行: 无</source>
        <translation>Ran: none</translation>
    </message>
    <message>
        <source>本遍运行: 过程 %1</source>
        <translation>Ran: procedure %1</translation>
    </message>
    <message>
        <source>条件</source>
        <translation>Condition</translation>
    </message>
    <message>
        <source>条件&amp;ID:</source>
        <translation>&amp;ID:</translation>
    </message>
    <message>
        <source>条件ID:</source>
        <translation>ID:</translation>
    </message>
    <message>
        <source>条件单次</source>
        <translation>Once on condition</translation>
    </message>
    <message>
        <source>条件常态</source>
        <translation>Always on condition</translation>
    </message>
    <message>
        <source>来源</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>查找引用</source>
        <translation>Find References</translation>
    </message>
    <message>
        <source>查找引用(&amp;R)</source>
        <translation>Find &amp;References</translation>
    </message>
    <message>
        <source>校验(&amp;Y):</source>
        <translation>Parit&amp;y:</translation>
    </message>
    <message>
        <source>校验:</source>
        <translation>Parity:</translation>
    </message>
    <message>
        <source>框中条件第 %1 个字符处</source>
        <translation>at character %1</translation>
    </message>
    <message>
        <source>检查程序</source>
        <translation>Check Program</translation>
    </message>
    <message>
        <source>检查程序(&amp;K)...	F7</source>
        <translation>Chec&amp;k Program...	F7</translation>
    </message>
    <message>
        <source>模拟故障：%1

运行已停止；按“复位”从头开始。</source>
        <translation>Simulated fault: %1

The run has stopped; press “Reset” to start again.</translation>
    </message>
    <message>
        <source>模拟运行</source>
        <translation>Simulate</translation>
    </message>
    <message>
        <source>模拟运行(&amp;M)...</source>
        <translation>Si&amp;mulate...</translation>
    </message>
    <message>
        <source>模拟运行(&amp;M)...	F5</source>
        <translation>Si&amp;mulate...	F5</translation>
    </message>
    <message>
        <source>正在布局流程图…</source>
        <translation>Laying out the flow diagram…</translation>
    </message>
    <message>
        <source>正在恢复 </source>
        <translation>Restoring </translation>
    </message>
    <message>
        <source>正在恢复…</source>
        <translation>Restoring…</translation>
    </message>
    <message numerus="yes">
        <source>正在读取 %1 个寄存器…</source>
        <translation>
            <numerusform>Reading %1 register…</numerusform>
            <numerusform>Reading %1 registers…</numerusform>
        </translation>
    </message>
    <message>
        <source>正在读取寄存器 %1/%2 …</source>
        <translation>Reading registers %1/%2 …</translation>
    </message>
    <message>
        <source>正在读取驱动器 </source>
        <translation>Reading the drive </translation>
    </message>
    <message>
        <source>正在读取驱动器…</source>
        <translation>Reading the drive…</translation>
    </message>
    <message>
        <source>正在运行：%1/%2</source>
        <translation>Running: %1/%2</translation>
    </message>
    <message>
        <source>正在连接 %1 …</source>
        <translation>Connecting to %1 …</translation>
    </message>
    <message>
        <source>没有勾选要恢复的寄存器。</source>
        <translation>No register to restore is checked.</translation>
    </message>
    <message>
        <source>没有发现问题。</source>
        <translation>No problems found.</translation>
    </message>
    <message>
        <source>没有可删去的项</source>
        <translation>Nothing to delete</translation>
    </message>
    <message>
        <source>没有找到串口（/dev/ttyS*、/dev/ttyUSB*、/dev/ttyACM*）</source>
        <translation>No serial port found (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*)</translation>
    </message>
    <message>
        <source>没有状态文件夹，写入不被记录</source>
        <translation>No state folder; writes are not recorded</translation>
    </message>
    <message>
        <source>没有要备份的寄存器：先打开描述寄存器的 .ini 文件，或一个用到寄存器的程序。</source>
        <translation>No registers to back up: first open the .ini file that describes the registers, or a program that uses registers.</translation>
    </message>
    <message>
        <source>波特率(&amp;B):</source>
        <translation>&amp;Baud rate:</translation>
    </message>
    <message>
        <source>波特率:</source>
        <translation>Baud rate:</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>注释</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>流程图 %1/%2（第 %3 行，第 %4 列）</source>
        <translation>Flow diagram %1/%2 (row %3, column %4)</translation>
    </message>
    <message>
        <source>流程图已按 %1 缩放以适合页面。</source>
        <translation>The flow diagram is scaled by %1 to fit the page.</translation>
    </message>
    <message>
        <source>流程图无法绘制。</source>
        <translation>The flow diagram cannot be drawn.</translation>
    </message>
    <message>
        <source>流程图较大，按 %1 缩放（标签约 %2 磅），分 %3 页打印（%4 行 × %5 列，从左到右、从上到下，相邻两页略有重叠）。</source>
        <translation>The flow diagram is large: it is scaled by %1 (labels about %2 pt) and printed on %3 pages (%4 rows × %5 columns, left to right and top to bottom, neighbouring pages overlapping slightly).</translation>
    </message>
    <message>
        <source>测试场景</source>
        <translation>Test Scenarios</translation>
    </message>
    <message>
        <source>测试场景 - %1</source>
        <translation>Test Scenarios - %1</translation>
    </message>
    <message>
        <source>测试场景文件(*.scn)|*.scn|所有文件(*.*)|*.*|</source>
        <translation>Test scenario files (*.scn)|*.scn|All files (*.*)|*.*|</translation>
    </message>
    <message>
        <source>添加(&amp;A)</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>添加到末尾</source>
        <translation>Add at the end</translation>
    </message>
    <message>
        <source>添加条件</source>
        <translation>Add Condition</translation>
    </message>
    <message>
        <source>添加条件 %1</source>
        <translation>Add condition %1</translation>
    </message>
    <message>
        <source>添加条件(&amp;C)</source>
        <translation>Add &amp;Condition</translation>
    </message>
    <message>
        <source>添加表达式</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>添加触发条件</source>
        <translation>Add Trigger Condition</translation>
    </message>
    <message>
        <source>添加过程</source>
        <translation>Add Procedure</translation>
    </message>
    <message>
        <source>添加过程 %1</source>
        <translation>Add procedure %1</translation>
    </message>
    <message>
        <source>添加过程(&amp;R)</source>
        <translation>Add P&amp;rocedure</translation>
    </message>
    <message>
        <source>源过程(&amp;S):</source>
        <translation>&amp;Source:</translation>
    </message>
    <message>
        <source>源过程:</source>
        <translation>Source:</translation>
    </message>
    <message>
        <source>用户</source>
        <translation>User</translation>
    </message>
    <message>
        <source>用法</source>
        <translation>Usage</translation>
    </message>
    <message>
        <source>目录</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>目标&amp;FALSE:</source>
        <translation>&amp;FALSE:</translation>
    </message>
    <message>
        <source>目标&amp;TRUE:</source>
        <translation>&amp;TRUE:</translation>
    </message>
    <message>
        <source>目标FALSE:</source>
        <translation>FALSE:</translation>
    </message>
    <message>
        <source>目标TRUE:</source>
        <translation>TRUE:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>程序(&amp;P)</source>
        <translation>&amp;Program</translation>
    </message>
    <message>
        <source>程序中还没有过程或条件。</source>
        <translation>The program has no procedures or conditions yet.</translation>
    </message>
    <message>
        <source>程序已保存，但%1</source>
        <translation>The program was saved, but %1</translation>
    </message>
    <message>
        <source>程序已恢复。它的寄存器描述文件“%1”没有记录所在的文件夹，无法找到。
要现在指出它在哪里吗？</source>
        <translation>The program was recovered. Its register description file “%1” has no recorded folder and cannot be found.
Do you want to say where it is now?</translation>
    </message>
    <message>
        <source>程序已恢复，但它的寄存器描述文件“%1”已不存在，未能载入</source>
        <translation>The program was recovered, but its register description file “%1” no longer exists and was not loaded</translation>
    </message>
    <message>
        <source>程序无法模拟</source>
        <translation>The program cannot be simulated</translation>
    </message>
    <message>
        <source>程序流程图</source>
        <translation>Program Flow Diagram</translation>
    </message>
    <message>
        <source>程序流程图(&amp;G)...</source>
        <translation>Flow Dia&amp;gram...</translation>
    </message>
    <message>
        <source>程序项(&amp;I)（▶ 本遍运行的过程）:</source>
        <translation>Program &amp;items (▶ the procedure run this pass):</translation>
    </message>
    <message>
        <source>程序项（▶ 本遍运行的过程）:</source>
        <translation>Program items (▶ the procedure run this pass):</translation>
    </message>
    <message>
        <source>站号</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>站号(&amp;U):</source>
        <translation>&amp;Unit ID:</translation>
    </message>
    <message>
        <source>站号:</source>
        <translation>Unit ID:</translation>
    </message>
    <message>
        <source>端口(&amp;P):</source>
        <translation>&amp;Port:</translation>
    </message>
    <message>
        <source>端口:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>第 %1 页，共 %2 页</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>等触发条件由假变真（第一个样本就为真也算），记下之前与之后的样本并冻结显示；再按一次重新开始</source>
        <translation>Waits for the trigger condition to turn from false to true (true at the first sample counts), keeps the samples before and after and freezes the display; press again to start over</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message numerus="yes">
        <source>粘贴 %1 项</source>
        <translation>
            <numerusform>Paste %1 item</numerusform>
            <numerusform>Paste %1 items</numerusform>
        </translation>
    </message>
    <message>
        <source>粘贴(&amp;P)	Ctrl+V</source>
        <translation>&amp;Paste	Ctrl+V</translation>
    </message>
    <message>
        <source>级别</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>绘制页面失败</source>
        <translation>drawing the pages failed</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>编辑条件</source>
        <translation>Edit Condition</translation>
    </message>
    <message>
        <source>编辑表达式</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>编辑触发条件</source>
        <translation>Edit Trigger Condition</translation>
    </message>
    <message>
        <source>编辑过程</source>
        <translation>Edit Procedure</translation>
    </message>
    <message>
        <source>翻译为C语言</source>
        <translation>Translate to C</translation>
    </message>
    <message>
        <source>翻译为C语言(&amp;T)</source>
        <translation>&amp;Translate to C</translation>
    </message>
    <message>
        <source>行</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>被拒绝</source>
        <translation>Refused</translation>
    </message>
    <message>
        <source>触发</source>
        <translation>Trigger</translation>
    </message>
    <message>
        <source>触发(&amp;T):</source>
        <translation>&amp;Trigger:</translation>
    </message>
    <message>
        <source>触发:</source>
        <translation>Trigger:</translation>
    </message>
    <message>
        <source>触发条件，与测试场景和断点的写法相同，例如 REG[U16,MODE] == 7；按“准备”后等它成立</source>
        <translation>The trigger condition, written as in test scenarios and breakpoints, for example REG[U16,MODE] == 7; after “Prime” it is waited for</translation>
    </message>
    <message>
        <source>语句</source>
        <translation>Stmt</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>请先在寄存器表中选择要删除的行。</source>
        <translation>First select the rows to remove in the register table.</translation>
    </message>
    <message>
        <source>请先填写触发条件，例如 REG[U16,MODE] == 7</source>
        <translation>First fill in the trigger condition, for example REG[U16,MODE] == 7</translation>
    </message>
    <message>
        <source>读回</source>
        <translation>Read back</translation>
    </message>
    <message>
        <source>读回不同</source>
        <translation>Differs</translation>
    </message>
    <message>
        <source>调用子过程</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>起始地址(&amp;A): 0x</source>
        <translation>Start &amp;address: 0x</translation>
    </message>
    <message>
        <source>起始地址: 0x</source>
        <translation>Start address: 0x</translation>
    </message>
    <message>
        <source>超时(&amp;T)(毫秒):</source>
        <translation>&amp;Timeout (ms):</translation>
    </message>
    <message>
        <source>超时(毫秒):</source>
        <translation>Timeout (ms):</translation>
    </message>
    <message>
        <source>转跳到过程</source>
        <translation>Jump to</translation>
    </message>
    <message>
        <source>轮询间隔(&amp;I)(毫秒):</source>
        <translation>Poll &amp;interval (ms):</translation>
    </message>
    <message>
        <source>轮询间隔(毫秒):</source>
        <translation>Poll interval (ms):</translation>
    </message>
    <message>
        <source>载入寄存器描述 %1</source>
        <translation>Load register description %1</translation>
    </message>
    <message>
        <source>过程</source>
        <translation>Procedure</translation>
    </message>
    <message>
        <source>过程&amp;ID:</source>
        <translation>&amp;ID:</translation>
    </message>
    <message>
        <source>过程ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>过程ID:</source>
        <translation>ID:</translation>
    </message>
    <message>
        <source>过程序号(&amp;N):</source>
        <translation>&amp;Number:</translation>
    </message>
    <message>
        <source>过程序号:</source>
        <translation>Number:</translation>
    </message>
    <message>
        <source>运行(F5)</source>
        <translation>Run (F5)</translation>
    </message>
    <message>
        <source>运行到过程改变(&amp;G)</source>
        <translation>Run until chan&amp;ge</translation>
    </message>
    <message>
        <source>运行测试场景(&amp;S)...</source>
        <translation>Run Test &amp;Scenarios...</translation>
    </message>
    <message>
        <source>运行测试场景文件</source>
        <translation>Run a Test Scenario File</translation>
    </message>
    <message>
        <source>还原(&amp;R)</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>还没有写入记录（%1）</source>
        <translation>No writes recorded yet (%1)</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>连接中断</source>
        <translation>Connection lost</translation>
    </message>
    <message>
        <source>连接方式(&amp;M):</source>
        <translation>&amp;Mode:</translation>
    </message>
    <message>
        <source>连接方式:</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>连接驱动器</source>
        <translation>Connect to Drive</translation>
    </message>
    <message>
        <source>连接驱动器(&amp;C)...</source>
        <translation>&amp;Connect to Drive...</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>适应窗口(&amp;F)</source>
        <translation>&amp;Fit window</translation>
    </message>
    <message>
        <source>通过</source>
        <translation>Passed</translation>
    </message>
    <message>
        <source>速度(&amp;S):</source>
        <translation>&amp;Speed:</translation>
    </message>
    <message>
        <source>速度:</source>
        <translation>Speed:</translation>
    </message>
    <message>
        <source>遍</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>遍末 g_nCurProcID: </source>
        <translation>At end g_nCurProcID: </translation>
    </message>
    <message>
        <source>遍末 g_nCurProcID: -1</source>
        <translation>At end g_nCurProcID: -1</translation>
    </message>
    <message>
        <source>重做%1(&amp;R)</source>
        <translation>&amp;Redo %1</translation>
    </message>
    <message>
        <source>重做(&amp;R)	Ctrl+Y	Ctrl+Shift+Z</source>
        <translation>&amp;Redo	Ctrl+Y	Ctrl+Shift+Z</translation>
    </message>
    <message>
        <source>重新检查</source>
        <translation>Check again</translation>
    </message>
    <message>
        <source>重新比较(&amp;C)</source>
        <translation>&amp;Compare again</translation>
    </message>
    <message>
        <source>重新运行(&amp;R)</source>
        <translation>&amp;Run again</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>键盘: Backspace（删去光标前的一项）</source>
        <translation>Keyboard: Backspace (deletes the item before the cursor)</translation>
    </message>
    <message>
        <source>键盘: 地址框中按 Ctrl+Enter</source>
        <translation>Keyboard: Ctrl+Enter in the address box</translation>
    </message>
    <message>
        <source>键盘: 数据框中按 Ctrl+Enter；表达式框中直接输入数字</source>
        <translation>Keyboard: Ctrl+Enter in the data box; or type digits in the expression box</translation>
    </message>
    <message>
        <source>键盘: 输入框外按 Ctrl+Enter</source>
        <translation>Keyboard: Ctrl+Enter outside the entry boxes</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>驱动器</source>
        <translation>Drive</translation>
    </message>
    <message numerus="yes">
        <source>驱动器 %1 与快照“%2”（%3 个寄存器）</source>
        <translation>
            <numerusform>Drive %1 against snapshot “%2” (%3 register)</numerusform>
            <numerusform>Drive %1 against snapshot “%2” (%3 registers)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>驱动器与快照有 %1 个寄存器不同。</source>
        <translation>
            <numerusform>The drive and the snapshot differ in %1 register.</numerusform>
            <numerusform>The drive and the snapshot differ in %1 registers.</numerusform>
        </translation>
    </message>
    <message>
        <source>驱动器与快照相同。</source>
        <translation>The drive matches the snapshot.</translation>
    </message>
    <message>
        <source>高位字在前</source>
        <translation>High word first</translation>
    </message>
    <message>
        <source>（</source>
        <translation> (</translation>
    </message>
    <message>
        <source>（没有引用）</source>
        <translation>(no references)</translation>
    </message>
    <message>
        <source>）</source>
        <translation>)</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
</context>
<context>
    <name>Tavrin/noun</name>
    <message>
        <source>连接</source>
        <translation>Connection</translation>
    </message>
</context>
</TS>
