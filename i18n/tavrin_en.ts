<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>Tavrin</name>
    <message>
        <source>--help 不带参数</source>
        <translation>--help takes no arguments</translation>
    </message>
    <message>
        <source>--version 不带参数</source>
        <translation>--version takes no arguments</translation>
    </message>
    <message>
        <source>tavrin [文件.prg | 文件.ini]...</source>
        <translation>tavrin [FILE.prg | FILE.ini]...</translation>
    </message>
    <message>
        <source>“%1”既不是命令，也不是已有的文件；可用的命令：%2</source>
        <translation>'%1' is neither a command nor an existing file; the commands are: %2</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>内存不足，无法完成</source>
        <translation>out of memory, cannot finish</translation>
    </message>
    <message>
        <source>打开窗口，并打开给出的文件。</source>
        <translation>Opens the window with the given files.</translation>
    </message>
    <message>
        <source>显示本用法或版本。</source>
        <translation>Shows this usage or the version.</translation>
    </message>
    <message>
        <source>显示本用法；在命令之后：只显示该命令的用法</source>
        <translation>shows this usage; after a command: that command's usage only</translation>
    </message>
    <message>
        <source>显示版本</source>
        <translation>shows the version</translation>
    </message>
    <message>
        <source>未知的选项“%1”</source>
        <translation>unknown option '%1'</translation>
    </message>
    <message>
        <source>没有给出命令</source>
        <translation>no command given</translation>
    </message>
    <message>
        <source>用 tavrin --help 查看用法
</source>
        <translation>See tavrin --help for the usage
</translation>
    </message>
    <message>
        <source>用法：</source>
        <translation>Usage:</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>Options:</translation>
    </message>
</context>
</TS>
