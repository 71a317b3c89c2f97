/* Registers, accessors and the pass loop's bookkeeping for a translated
   program: prints the CSV of `tavrin simulate`.
   Arguments: PASSES high-first(0/1) then WATCH TYPE:0xADDR ... and
   SET TYPE:0xADDR=BITS@T ... (BITS hexadecimal). */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Stands in for the controller under a translated program: it holds the registers, counts passes
   and prints one CSV row a pass. Start reads the settings before main and makes the writes due at
   0. After that H_Pass opens a pass and ends the process once the count is used up, and OSDelay1Ms
   closes it by printing the row and making that pass's writes. The accessors and H_ functions work
   on the same register array and leave through Fault on an error. */
extern volatile int g_nCurProcID;

/* One element for each value of an unsigned short, so no address can index outside it. */
static unsigned short s_aRegs[65536];
static int s_bHighFirst;
static long s_nPasses;
static long s_nPass; /* the pass running now */
static int s_nDepth;

/* The order matters twice: ParseView uses the position in its name list as the type, and
   ApplyWrites takes those up to T_U16 as one register wide. */
enum { T_S16, T_U16, T_S32, T_U32, T_FP32 };
struct View { int nType; unsigned nAddr; };
struct Write { struct View view; unsigned nBits; long nAt; };
static struct View s_aWatch[4096];
static int s_nWatch;
static struct Write s_aWrite[4096];
static int s_nWrite;

static unsigned Get32(unsigned short a)
{
    /* The cast wraps the address, so a value at 0xFFFF has its second half at 0. With the low word
       first, 0x5678 followed by 0x1234 reads as 0x12345678. */
    unsigned short n = (unsigned short)(a + 1);
    unsigned lo = s_aRegs[s_bHighFirst ? n : a], hi = s_aRegs[s_bHighFirst ? a : n];
    return lo | (hi << 16);
}

static void Set32(unsigned short a, unsigned v)
{
    unsigned short n = (unsigned short)(a + 1);
    s_aRegs[s_bHighFirst ? n : a] = (unsigned short)v;
    s_aRegs[s_bHighFirst ? a : n] = (unsigned short)(v >> 16);
}

short REG_GetS16(unsigned short addr) { return (short)s_aRegs[addr]; }
unsigned short REG_GetU16(unsigned short addr) { return s_aRegs[addr]; }
long REG_GetS32(unsigned short addr) { return (long)Get32(addr); }
unsigned long REG_GetU32(unsigned short addr) { return Get32(addr); }
float REG_GetFP32(unsigned short addr)
{
    unsigned bits = Get32(addr);
    float f;
    memcpy(&f, &bits, 4);
    return f;
}
void REG_SetS16(unsigned short addr, short data) { s_aRegs[addr] = (unsigned short)data; }
void REG_SetU16(unsigned short addr, unsigned short data) { s_aRegs[addr] = data; }
void REG_SetS32(unsigned short addr, long data) { Set32(addr, (unsigned)data); }
void REG_SetU32(unsigned short addr, unsigned long data) { Set32(addr, (unsigned)data); }
void REG_SetFP32(unsigned short addr, float data)
{
    unsigned bits;
    memcpy(&bits, &data, 4);
    Set32(addr, bits);
}

static void Fault(const char* what)
{
    /* _exit does not flush stdio, so without this the rows printed before the fault would be lost. */
    fflush(stdout);
    fprintf(stderr, "FAULT %ld %s\n", s_nPass, what);
    fflush(stderr);
    _exit(3);
}

static void OnFpe(int sig)
{
    (void)sig;
    /* Fault does not return, and it must not: going back would repeat the division that raised the
       signal. */
    Fault("division");
}

/* The truncated value must fit the register's type. */
void H_SetS16F(unsigned short a, float v)
{
    /* Written as a negated range so that NaN, for which both comparisons are false, faults as
       well. -32768.5 is let through because it truncates to -32768. */
    if (!(v > -32769.0f && v < 32768.0f)) Fault("float");
    REG_SetS16(a, (short)v);
}
void H_SetU16F(unsigned short a, float v)
{
    if (!(v > -1.0f && v < 65536.0f)) Fault("float");
    REG_SetU16(a, (unsigned short)v);
}
void H_SetS32F(unsigned short a, float v)
{
    /* Compared as double because a float cannot hold -2147483649; it would round to -2147483648
       and shut out that valid value. */
    if (!((double)v > -2147483649.0 && (double)v < 2147483648.0)) Fault("float");
    REG_SetS32(a, (long)v);
}
void H_SetU32F(unsigned short a, float v)
{
    if (!((double)v > -1.0 && (double)v < 4294967296.0)) Fault("float");
    REG_SetU32(a, (unsigned long)v);
}

void H_Enter(void)
{
    /* 256 nested calls are allowed and the next one faults. Each H_Enter needs its H_Leave, or the
       depth creeps up from pass to pass. */
    if (++s_nDepth > 256) Fault("calls");
}
void H_Leave(void) { --s_nDepth; }

static void ApplyWrites(long nAt)
{
    /* Writes are made in the order given, so the later of two to one register at the same pass
       wins. */
    for (int i = 0; i < s_nWrite; ++i) {
        if (s_aWrite[i].nAt != nAt) continue;
        if (s_aWrite[i].view.nType <= T_U16)
            s_aRegs[s_aWrite[i].view.nAddr] = (unsigned short)s_aWrite[i].nBits;
        else
            Set32((unsigned short)s_aWrite[i].view.nAddr, s_aWrite[i].nBits);
    }
}

void H_Pass(void)
{
    ++s_nPass;
    /* With 3 passes the fourth call ends the process, after exactly three rows. */
    if (s_nPass > s_nPasses) {
        fflush(stdout);
        _exit(0);
    }
}

static void PrintValue(const struct View* v)
{
    unsigned short a = (unsigned short)v->nAddr;
    switch (v->nType) {
    case T_S16: printf(",%d", REG_GetS16(a)); break;
    case T_U16: printf(",%u", REG_GetU16(a)); break;
    case T_S32: printf(",%ld", REG_GetS32(a)); break;
    case T_U32: printf(",%lu", REG_GetU32(a)); break;
    default: {
        float f = REG_GetFP32(a);
        /* NaN is the one value unequal to itself; printing it by hand avoids a sign or spelling
           that depends on the library. Nine digits are enough to tell any two floats apart. */
        if (f != f) printf(",nan");
        else printf(",%.9g", (double)f);
    }
    }
}

void OSDelay1Ms(void)
{
    printf("%ld,%d", s_nPass, g_nCurProcID);
    for (int i = 0; i < s_nWatch; ++i) PrintValue(&s_aWatch[i]);
    printf("\n");
    /* Follows the row, so a write at pass T is first seen in the row of T + 1. */
    ApplyWrites(s_nPass);
}

static int ParseView(const char* text, struct View* v)
{
    static const char* const names[] = {"S16", "U16", "S32", "U32", "FP32"};
    const char* colon = strchr(text, ':');
    if (!colon) return 0;
    for (int t = 0; t < 5; ++t) {
        /* The lengths are compared too, so a shortened type such as "S1" does not match. */
        if ((size_t)(colon - text) == strlen(names[t]) && strncmp(text, names[t], strlen(names[t])) == 0) {
            v->nType = t;
            v->nAddr = (unsigned)strtoul(colon + 1, NULL, 16);
            return 1;
        }
    }
    return 0;
}

__attribute__((constructor)) static void Start(void)
{
    /* The arguments come from the environment: main is the program's. */
    const char* config = getenv("TAVRIN_HARNESS");
    if (!config) _exit(9);
    /* strtok_r cuts up the string it is given, and the one from getenv must not be changed. */
    char* copy = strdup(config);
    char* save = NULL;
    char* word = strtok_r(copy, " ", &save);
    s_nPasses = strtol(word, NULL, 10);
    s_bHighFirst = atoi(strtok_r(NULL, " ", &save));
    while ((word = strtok_r(NULL, " ", &save)) != NULL) {
        if (strncmp(word, "W=", 2) == 0 && s_nWatch < 4096) {
            if (!ParseView(word + 2, &s_aWatch[s_nWatch++])) _exit(9);
        } else if (strncmp(word, "S=", 2) == 0 && s_nWrite < 4096) {
            struct Write* w = &s_aWrite[s_nWrite++];
            char* eq = strchr(word, '=' + 0);
            /* The first "=" belongs to "S=", the second parts address and bits.
               "S=U16:0x0010=1F@3" is cut there, leaving the view for ParseView, bits 0x1F and pass
               3. */
            eq = strchr(eq + 1, '=');
            char* at = strchr(word, '@');
            if (!eq || !at) _exit(9);
            *eq = 0;
            if (!ParseView(word + 2, &w->view)) _exit(9);
            w->nBits = (unsigned)strtoul(eq + 1, NULL, 16);
            w->nAt = strtol(at + 1, NULL, 10);
        }
    }
    free(copy);
    signal(SIGFPE, OnFpe);
    ApplyWrites(0);
}
