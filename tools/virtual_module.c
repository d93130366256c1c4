/*
 * r570uni2-sim: plays an R570UNI2 module (Modbus RTU slave 1, 9600 8N1)
 * on a pseudo-terminal it creates, so the configurator can be tried and tested
 * without hardware. The first line of standard output is the pty's path.
 *
 * Registers: reads of 0 (firmware), 1 (status word), 9-10 (measured and output
 * value), 12 (offset), 13 (DIP switches), 14-27 (configuration); writes of 1
 * (command word), 10 (manual output value) and 78-91 (configuration, applied to
 * 14-27 when register 1 receives 1). Anything else is answered with an exception.
 *
 * The module works by its configuration: the alarm, the output and the DIP
 * switches behave as `--help` describes, so demos and tests see what a real
 * module would do with what was written.
 *
 * With --baud N the module keeps the pace of a real line at N baud 8N1: it takes
 * a request only once its bytes would have crossed the line, and hands over each
 * reply byte one byte time after the previous one (a pty itself moves bytes at
 * once).
 *
 * Faults for tests are chosen per request with --fault KIND[@WHEN], where WHEN is
 * a request number counted from 1 or rN for requests whose first register is N;
 * without WHEN the fault hits every request.
 */
#define _GNU_SOURCE
#include <modbus/modbus.h>

#include <errno.h>
#include <fcntl.h>
#include <getopt.h>
#include <math.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

enum {
    REGISTER_COUNT = 92,
    MAX_FAULTS = 32,
    MAX_PRESETS = 32,
    MAX_SCRIPT = 256,
    FRAME_MAX = 512,
    FLOOD_LENGTH = 300
};

/* The order must match fault_names, which parse_fault searches by index; FAULT_NONE comes last, so
   it is both the number of names and the value for no fault. */
enum fault_kind {
    FAULT_SILENT,
    FAULT_BAD_CRC,
    FAULT_EXCEPTION,
    FAULT_ADDRESS,
    FAULT_CHUNKS,
    FAULT_PARTIAL,
    FAULT_UNSOLICITED,
    FAULT_FLOOD,
    FAULT_CLOSE,
    FAULT_FUNCTION3,
    FAULT_NONE
};

/* Indexed by enum fault_kind; these are the KIND words accepted by --fault. */
static const char* const fault_names[] = {"silent", "badcrc",   "exception",   "address",
                                          "chunks", "partial",  "unsolicited", "flood",
                                          "close",  "function3"};

/* parse_fault fills at most one of request and reg; fault_for needs both to match, so an entry
   that names neither hits every request. */
struct fault {
    enum fault_kind kind;
    int request; /* 0: any */
    int reg;     /* -1: any */
};

/* A measured value as given: raw register counts, engineering units of the
   configured input, or the input in fault. */
struct reading {
    /* With fault set the value is ignored; otherwise engineering tells refresh_live_values whether
       value must go through measured_raw first or is already register counts. */
    int fault;
    int engineering;
    double value;
};

/* One line of a --script file: the reading from `at` seconds after the start. */
struct script_point {
    /* Seconds since start; load_script keeps these in non-decreasing order, and equal times give a
       step. */
    double at;
    struct reading reading;
};

struct module {
    modbus_t* ctx;
    modbus_mapping_t* map;
    int line;       /* master side of the pty */
    /* Holding the slave side open keeps the master side usable while the configurator has the pty
       closed; on Linux, reads on a master with no open slave fail. */
    int slave_side; /* kept open for the module's whole life */
    struct fault faults[MAX_FAULTS];
    int fault_count;
    /* Counts served requests from 1, the number a fault's @N is compared with. */
    int requests;
    int chunk_size;
    int chunk_pause_ms;
    int unsolicited_delay_ms;
    /* Set by --measured; a loaded script still takes precedence in current_reading. */
    int fixed_measured;
    struct reading measured;
    struct script_point script[MAX_SCRIPT];
    int script_length;
    int input_fault;
    /* manual and forced_alarm are both reset by every command word other than the apply command. */
    int manual;
    int forced_alarm;
    int alarm;
    int alarm_settled; /* 0: the alarm takes its state at once (start, new configuration) */
    double condition_since; /* when the pending trip or release began; < 0: none */
    /* Set by the reset command and consumed by the next update_alarm. */
    int reset_requested;
    int verbose;
    int line_times;
    long byte_ns; /* line time of one byte with --baud; 0: no pacing */
    struct timespec reply_start, reply_end; /* of the last reply sent */
    /* Cleared by main before each request and set by send_bytes, so line times are printed only
       when bytes went onto the line. */
    int replied;
    struct timespec started;
};

/* The only state the signal handler touches; the main loop and both sleep helpers poll it. */
static volatile sig_atomic_t stop_requested = 0;

static void on_signal(int sig)
{
    (void)sig;
    stop_requested = 1;
}

static void usage(FILE* out)
{
    fprintf(out,
            "Usage: r570uni2-sim [options]\n"
            "  --link PATH          also make PATH a symlink to the pty\n"
            "  --dip MASK           register 13, the DIP switches (default 0)\n"
            "  --firmware N         register 0, firmware number in the low byte (default 12)\n"
            "  --offset N           register 12, the output offset (default 0)\n"
            "  --measured VALUE     fixed measured value (default: a ramp over the input\n"
            "                       scale from -5 %% to 105 %% and back in 20 s); VALUE is\n"
            "                       raw counts of register 9 as a whole number (850), or\n"
            "                       engineering units of the configured input as a number\n"
            "                       with a decimal point or a unit (85.0, 4.5V, 85C)\n"
            "  --script FILE        measured values over time: lines 'SECONDS VALUE' (VALUE\n"
            "                       as for --measured, or 'fault' for an input in fault),\n"
            "                       '#' starts a comment; the value moves in a straight line\n"
            "                       from one line's to the next and holds after the last\n"
            "  --input-fault        report FAULT in the status word\n"
            "  --fault KIND[@WHEN]  KIND: silent, badcrc, exception, address (reply from\n"
            "                       slave 2), chunks, partial (first half only),\n"
            "                       unsolicited (extra bytes after the reply), flood\n"
            "                       (reply padded to %d bytes), close (half a reply, then\n"
            "                       the line closes), function3 (reply with function 3\n"
            "                       and a right CRC); WHEN: request number from 1, or rN\n"
            "                       for requests starting at register N; repeatable\n"
            "  --register N=V       holding register N starts at V (repeatable)\n"
            "  --chunk-size N       bytes per chunk (default 3)\n"
            "  --chunk-pause MS     pause between chunks (default 30)\n"
            "  --unsolicited-delay MS  pause before unsolicited bytes (default 300)\n"
            "  --baud N             pace requests and replies like an N-baud 8N1 line\n"
            "  --verbose            print every frame on standard error\n"
            "  --line-times         print on standard error, for each answered request,\n"
            "                       when it and its reply were on the line (with --baud):\n"
            "                       \"line REQUEST_START REQUEST_END REPLY_START REPLY_END\"\n"
            "                       in ms of the monotonic clock\n"
            "\n"
            "How the module works by its configuration (registers 14-27):\n"
            "  Measured value (register 9): Volt, ohm and mA in counts of the input scale\n"
            "    (0 at its start, register 15, 10000 at its end, register 14), every other\n"
            "    input type in tenths. Status bits: overflow above the scale end,\n"
            "    underflow below its start, FAULT while the input is in fault.\n"
            "  Output (register 10): the measured value mapped from the input scale onto\n"
            "    the output scale (register 17 at the start, 16 at the end), the square\n"
            "    root of that share when register 22 bit 8 is set, limited to registers\n"
            "    19..18; the FAULT value (register 20) while the input is in fault; plus\n"
            "    the offset (register 12). Under manual control (register 1 = 0x4000) it\n"
            "    holds the value written to register 10. The output filter is not played.\n"
            "  Alarm (status bit 5): register 22 bit 7 set, high alarm: it trips at a\n"
            "    measured value at or above the trip value (register 23) and releases at or\n"
            "    below the release value (register 24); clear, low alarm: trips at or\n"
            "    below the trip value, releases at or above the release value. Trip and\n"
            "    release values are coded as the program codes them (Volt, ohm, mA on the\n"
            "    input scale, potentiometer in hundredths, others in tenths). A trip or\n"
            "    release takes effect once its condition has held for the delay of\n"
            "    register 25 (high byte trip, low byte release, seconds); at start and\n"
            "    when a configuration is applied the alarm takes its state at once.\n"
            "    Memory (bit 6): a tripped alarm stays on after the release condition\n"
            "    until it is reset by writing 0x0020 to register 1 while the trip\n"
            "    condition no longer holds. With the input in fault the alarm follows the\n"
            "    relay action on FAULT (bit 4: set on, clear off). Under manual control\n"
            "    the alarm bit is the one written with 0x4000 (0x4020 on, 0x4000 off).\n"
            "  DIP switches: with any of the first six switches of SW2 ON (register 13\n"
            "    bits 2-7) the apply command (register 1 = 1) leaves registers 14-27 as\n"
            "    they are: a written configuration is not used.\n",
            FLOOD_LENGTH);
}

/* strtol with base 0 also takes 0x hex and leading-zero octal. The range admits signed and
   unsigned 16-bit words, so -1 and 65535 both pass and give the same register word 0xFFFF. */
static int parse_int(const char* text, int* value)
{
    char* end = NULL;
    errno = 0;
    long v = strtol(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || v < -32768 || v > 65535)
        return -1;
    *value = (int)v;
    return 0;
}

/* Examples: "badcrc" gives any request, "close@3" request 3 only, "badcrc@r9" every request
   starting at register 9. Unknown names, names of 32 characters or more, and empty or zero numbers
   are refused. */
static int parse_fault(const char* text, struct fault* fault)
{
    char name[32];
    const char* at = strchr(text, '@');
    size_t length = at ? (size_t)(at - text) : strlen(text);
    if (length >= sizeof name)
        return -1;
    memcpy(name, text, length);
    name[length] = '\0';
    fault->kind = FAULT_NONE;
    for (int k = 0; k < FAULT_NONE; ++k)
        if (strcmp(name, fault_names[k]) == 0)
            fault->kind = (enum fault_kind)k;
    if (fault->kind == FAULT_NONE)
        return -1;
    fault->request = 0;
    fault->reg = -1;
    if (!at)
        return 0;
    /* An 'r' after '@' selects by first register; otherwise the text is a request number. */
    if (at[1] == 'r')
        return parse_int(at + 2, &fault->reg) == 0 && fault->reg >= 0 ? 0 : -1;
    return parse_int(at + 1, &fault->request) == 0 && fault->request > 0 ? 0 : -1;
}

/* A measured value: a whole number is raw counts, a number with a decimal point
   or a unit after it is in engineering units, "fault" an input in fault. */
static int parse_reading(const char* text, struct reading* r)
{
    /* "fault" is checked first, so strtod never sees it. */
    r->fault = strcmp(text, "fault") == 0;
    r->engineering = 0;
    r->value = 0;
    if (r->fault)
        return 0;
    char* end = NULL;
    errno = 0;
    r->value = strtod(text, &end);
    if (errno != 0 || end == text || !isfinite(r->value))
        return -1;
    /* "850" stays raw counts; "85.0", "4.5V" (strtod stops at V) and "1e3" are engineering units. */
    r->engineering = *end != '\0' || strpbrk(text, ".eE") != NULL;
    /* Raw counts must fit register 9's signed word; engineering values are clamped later, in
       refresh_live_values. */
    if (!r->engineering && (r->value < -32768 || r->value > 32767))
        return -1;
    return 0;
}

/* Reading stops at the first bad line with -1, which makes main exit; an empty script is refused
   too. */
static int load_script(struct module* m, const char* path)
{
    FILE* file = fopen(path, "r");
    if (!file) {
        fprintf(stderr, "cannot read %s: %s\n", path, strerror(errno));
        return -1;
    }
    char line[256];
    int number = 0;
    int ok = 0;
    while (ok == 0 && fgets(line, sizeof line, file)) {
        ++number;
        /* Cutting at '#' first makes comment-only lines blank, so sscanf skips them. */
        char* comment = strchr(line, '#');
        if (comment)
            *comment = '\0';
        char at[64], value[64], extra[2];
        /* The %1s field only detects a third word, which makes the line invalid. */
        int fields = sscanf(line, "%63s %63s %1s", at, value, extra);
        if (fields <= 0)
            continue;
        /* Each line is parsed straight into the next free slot, which counts only once every check
           passes. */
        struct script_point* p = &m->script[m->script_length];
        char* end = NULL;
        p->at = fields == 2 ? strtod(at, &end) : -1;
        /* !(p->at >= 0) also refuses NaN; comparing with p[-1] forbids going back in time but
           allows equal times. */
        if (fields != 2 || *end != '\0' || !(p->at >= 0) || m->script_length >= MAX_SCRIPT ||
            (m->script_length > 0 && p->at < p[-1].at) || parse_reading(value, &p->reading) != 0) {
            fprintf(stderr, "%s:%d: expected 'SECONDS VALUE' in time order\n", path, number);
            ok = -1;
        }
        m->script_length += ok == 0;
    }
    fclose(file);
    if (ok == 0 && m->script_length == 0) {
        fprintf(stderr, "%s holds no values\n", path);
        ok = -1;
    }
    return ok;
}

/* CRC-16/MODBUS, low byte sent first. */
static void put_crc(uint8_t* frame, int length)
{
    /* CRC-16/MODBUS: start 0xFFFF, reflected polynomial 0xA001. The two CRC bytes are stored after
       `length` bytes, so the buffer needs room for them. */
    uint16_t crc = 0xFFFF;
    for (int k = 0; k < length; ++k) {
        crc ^= frame[k];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? (uint16_t)((crc >> 1) ^ 0xA001) : (uint16_t)(crc >> 1);
    }
    frame[length] = (uint8_t)(crc & 0xFF);
    frame[length + 1] = (uint8_t)(crc >> 8);
}

static void sleep_ms(int ms)
{
    struct timespec pause = {ms / 1000, (long)(ms % 1000) * 1000000L};
    /* nanosleep writes the time left back into pause, so after a signal only the rest is slept,
       unless a stop was asked. */
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR && !stop_requested) {
    }
}

static double ms_of(const struct timespec* t)
{
    return (double)t->tv_sec * 1000.0 + (double)t->tv_nsec / 1000000.0;
}

/* Pauses for the line time of `bytes` bytes, counted from *since, which moves on. */
static void wait_line_time(const struct module* m, struct timespec* since, int bytes)
{
    /* At 9600 baud byte_ns is 1041666 ns, so an 8-byte request moves since on by 8333328 ns,
       carried into seconds. */
    long long at = since->tv_nsec + (long long)bytes * m->byte_ns;
    since->tv_sec += (time_t)(at / 1000000000LL);
    since->tv_nsec = (long)(at % 1000000000LL);
    /* clock_nanosleep returns its error number rather than setting errno. Sleeping to an absolute
       deadline that chains from the last one keeps a steady pace however late each write finishes. */
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, since, NULL) == EINTR &&
           !stop_requested) {
    }
}

static void print_frame(const struct module* m, const char* direction, const uint8_t* bytes,
                        int length)
{
    if (!m->verbose)
        return;
    /* "<-" marks a request received, "->" bytes sent. */
    fprintf(stderr, "%s", direction);
    for (int k = 0; k < length; ++k)
        fprintf(stderr, " %02X", bytes[k]);
    fprintf(stderr, "\n");
}

/* The module's registers, command words and status bits: the same numbers as the
   program's register map, which a test compares with these. */
enum {
    /* REG_WRITTEN_OFFSET puts the written configuration at 78-91, 64 above the active registers
       14-27. */
    REG_FIRMWARE = 0,
    REG_COMMAND = 1,
    REG_MEASURED = 9,
    REG_OUTPUT = 10,
    REG_OFFSET = 12,
    REG_DIP_SWITCHES = 13,
    REG_FIRST_CONFIGURATION = 14,
    REG_MAXIMUM_IN = 14,
    REG_MINIMUM_IN = 15,
    REG_OUTPUT_SCALE_END = 16,
    REG_OUTPUT_SCALE_START = 17,
    REG_MAXIMUM_OUT = 18,
    REG_MINIMUM_OUT = 19,
    REG_FAULT_VALUE = 20,
    REG_TYPE_AND_FILTER = 21,
    REG_OPTION_BITS = 22,
    REG_ALARM_TRIP = 23,
    REG_ALARM_RELEASE = 24,
    REG_ALARM_DELAYS = 25,
    REG_LAST_CONFIGURATION = 27,
    REG_WRITTEN_OFFSET = 64,
    CMD_APPLY_CONFIGURATION = 0x0001,
    CMD_MANUAL_CONTROL = 0x4000,
    CMD_ALARM_TOGGLE = 0x0020,
    /* Same value as CMD_ALARM_TOGGLE; apply_write looks at the whole word, so 0x0020 resets while
       0x4020 is manual with the alarm on. */
    CMD_ALARM_RESET = 0x0020, /* without manual control: a latched alarm let go */
    OPT_SQUARE_ROOT = 0x0100,
    OPT_HIGH_ALARM = 0x0080,
    OPT_ALARM_MEMORY = 0x0040,
    OPT_RELAY_ON_FAULT = 0x0010,
    DIP_CONFIGURATION_SWITCHES = 0x00FC,
    BIT_ALARM = 0x0020,
    BIT_OVERFLOW = 0x0100,
    BIT_UNDERFLOW = 0x0200,
    BIT_FAULT = 0x0400
};
/* Fourteen registers, 14 to 27 inclusive. */
enum { CONFIGURATION_COUNT = REG_LAST_CONFIGURATION - REG_FIRST_CONFIGURATION + 1 };

static int readable(int reg)
{
    /* Reads of 2-8 or 11 are refused even though the mapping holds them. */
    return reg == REG_FIRMWARE || reg == REG_COMMAND || reg == REG_MEASURED || reg == REG_OUTPUT ||
           reg == REG_OFFSET || reg == REG_DIP_SWITCHES ||
           (reg >= REG_FIRST_CONFIGURATION && reg <= REG_LAST_CONFIGURATION);
}

static int writable(int reg)
{
    /* Writes go to 1, 10 or 78-91 only; the active configuration 14-27 changes only through the
       apply command. */
    return reg == REG_COMMAND || reg == REG_OUTPUT ||
           (reg >= REG_FIRST_CONFIGURATION + REG_WRITTEN_OFFSET &&
            reg <= REG_LAST_CONFIGURATION + REG_WRITTEN_OFFSET);
}

static double seconds_running(const struct module* m)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    /* Monotonic clock, so changes of the wall clock move neither the ramp, the script nor the
       alarm delays. */
    return (double)(now.tv_sec - m->started.tv_sec) +
           (double)(now.tv_nsec - m->started.tv_nsec) / 1e9;
}

/* The configured input, decoded as the program decodes it. */
struct input {
    /* The low byte of register 21 minus 1, so a low byte of 0 gives -1. */
    int type; /* input-type list index, -1: none */
    double minimum, maximum;
};

enum { TYPE_OHM = 1, TYPE_MILLIAMP = 2, TYPE_POTENTIOMETER = 15 };

static int on_input_scale(int type)
{
    /* Covers index -1 (none), 0, TYPE_OHM and TYPE_MILLIAMP, as the comment says. */
    return type <= TYPE_MILLIAMP; /* Volt, ohm, mA, and no type chosen */
}

static struct input configured_input(const uint16_t* regs)
{
    struct input in;
    in.type = (regs[REG_TYPE_AND_FILTER] & 0xFF) - 1;
    /* Example: Pt100 in the default configuration is index 4, divisor 10, so register 14 = 1000
       gives a maximum of 100.0. */
    double divisor = in.type == TYPE_OHM                        ? 1
                     : in.type == TYPE_POTENTIOMETER            ? 100
                     : in.type < 0 || on_input_scale(in.type) ? 1000
                                                                : 10;
    in.minimum = (int16_t)regs[REG_MINIMUM_IN] / divisor;
    in.maximum = (int16_t)regs[REG_MAXIMUM_IN] / divisor;
    return in;
}

static double share_of_scale(const struct input* in, double value)
{
    /* A zero-width scale gives share 0 instead of a division by zero. */
    return in->maximum == in->minimum ? 0 : (value - in->minimum) / (in->maximum - in->minimum);
}

static double measured_value(const struct input* in, double raw)
{
    /* On the input scale, counts 0-10000 span minimum to maximum: 4-20 mA with raw 5000 gives 12
       mA. Other types are tenths: 850 gives 85.0. */
    return on_input_scale(in->type) ? in->minimum + raw * (in->maximum - in->minimum) / 10000
                                    : raw * 0.1;
}

static double measured_raw(const struct input* in, double value)
{
    /* The inverse of measured_value: 12 mA on 4-20 gives 5000, 85.0 on Pt100 gives 850. */
    return on_input_scale(in->type) ? share_of_scale(in, value) * 10000 : value * 10;
}

static double alarm_value(const struct input* in, uint16_t reg)
{
    /* Alarm values are decoded like the input, except that a potentiometer is in hundredths: the
       default trip 800 and release 700 give 80.0 and 70.0. */
    int16_t raw = (int16_t)reg;
    if (on_input_scale(in->type))
        return in->minimum + raw * (in->maximum - in->minimum) / 10000;
    return in->type == TYPE_POTENTIOMETER ? raw / 100.0 : raw / 10.0;
}

static int16_t clamp_word(double value)
{
    /* nearbyint rounds in the current mode (ties to even by default), then the result is saturated
       to a signed word. */
    double whole = nearbyint(value);
    return (int16_t)(whole < -32768 ? -32768 : whole > 32767 ? 32767 : whole);
}

/* What the input reads now: the script's, the fixed value, or the default ramp. */
static struct reading current_reading(const struct module* m, const struct input* in)
{
    /* A script wins over --measured, which wins over the ramp. */
    double now = seconds_running(m);
    if (m->script_length > 0) {
        const struct script_point* p = m->script;
        int k = 0;
        /* Finds the last point whose time has passed; before the first point k stays 0 and its
           value is held. */
        while (k + 1 < m->script_length && m->script[k + 1].at <= now)
            ++k;
        p = &m->script[k];
        const struct script_point* next = k + 1 < m->script_length ? p + 1 : NULL;
        struct reading r = p->reading;
        /* Interpolates only between two numeric points in the same units. Example: (0 s, 100) and
           (10 s, 200) at 2.5 s give 125. */
        if (next && now > p->at && !r.fault && !next->reading.fault &&
            next->reading.engineering == r.engineering && next->at > p->at)
            r.value += (next->reading.value - r.value) * (now - p->at) / (next->at - p->at);
        return r;
    }
    if (m->fixed_measured)
        return m->measured;
    /* A triangle over the scale from -5 % to 105 % in 20 s, so the status bits change too. */
    double phase = fmod(now, 20.0) / 10.0; /* 0..2 */
    /* phase rises from 0 to 2 over 20 s, so level rises 0 to 1 and falls back. */
    double level = phase <= 1.0 ? phase : 2.0 - phase;
    struct reading r = {0, 0, 0};
    /* Pt100 0-100.0 spans 0-1000 counts, so the ramp runs from -50 to 1050 and passes both status
       limits. */
    r.value = measured_raw(in, in->minimum) +
              (-0.05 + 1.1 * level) * (measured_raw(in, in->maximum) - measured_raw(in, in->minimum));
    return r;
}

/* The alarm by its level, trip and release values, delays and memory. */
static void update_alarm(struct module* m, const struct input* in, double value)
{
    /* Reads the active configuration on every call, so an applied configuration takes effect on
       the next refresh. */
    const uint16_t* regs = m->map->tab_registers;
    int high = (regs[REG_OPTION_BITS] & OPT_HIGH_ALARM) != 0;
    int memory = (regs[REG_OPTION_BITS] & OPT_ALARM_MEMORY) != 0;
    double trip = alarm_value(in, regs[REG_ALARM_TRIP]);
    double release = alarm_value(in, regs[REG_ALARM_RELEASE]);
    /* tripping and releasing never both hold; between trip and release values neither does, and
       the alarm keeps its state. */
    int tripping = high ? value >= trip : value <= trip;
    int releasing = !tripping && (high ? value <= release : value >= release);
    double now = seconds_running(m);

    /* The reset runs before the rest, so a latched alarm cleared here can trip again on this same
       call only through the delay. */
    if (m->reset_requested) {
        m->reset_requested = 0;
        if (m->alarm && memory && !tripping) {
            m->alarm = 0;
            m->condition_since = -1;
        }
    }
    /* First call after start or after an apply: the state follows the trip condition at once,
       without delays. */
    if (!m->alarm_settled) {
        m->alarm_settled = 1;
        m->alarm = tripping;
        m->condition_since = -1;
        return;
    }
    /* A latched alarm waits for its reset; otherwise the change pending is a trip
       when off, a release when on. */
    int pending = m->alarm ? releasing && !memory : tripping;
    /* Any break in the condition restarts its delay from zero. */
    if (!pending) {
        m->condition_since = -1;
        return;
    }
    /* The trip delay is the high byte, the release delay the low one: the default 0x0502 gives 5 s
       to trip and 2 s to release. */
    int delay = m->alarm ? regs[REG_ALARM_DELAYS] & 0xFF : regs[REG_ALARM_DELAYS] >> 8;
    if (m->condition_since < 0)
        m->condition_since = now;
    /* Example: trip condition seen first at 10.0 s with a 5 s delay switches the alarm at the
       first refresh at or after 15.0 s; refreshes come with reads and with each 200 ms idle
       timeout. */
    if (now - m->condition_since >= delay) {
        m->alarm = !m->alarm;
        m->condition_since = -1;
    }
}

static void refresh_live_values(struct module* m)
{
    /* Called before every served read and on every idle timeout; it recomputes registers 1, 9 and
       10 from the reading and the active configuration. */
    uint16_t* regs = m->map->tab_registers;
    struct input in = configured_input(regs);
    struct reading r = current_reading(m, &in);
    int fault = m->input_fault || r.fault;
    /* Engineering readings are converted to counts first and clamped to a word, e.g. 4.5 on a 0-10
       V scale gives 4500. */
    int16_t raw = clamp_word(r.engineering ? measured_raw(&in, r.value) : r.value);
    /* Decoding the clamped counts back makes the alarm and status bits see what register 9
       reports. */
    double value = measured_value(&in, raw);

    /* Manual control overrides a fault, and a fault overrides the trip and release logic. */
    if (m->manual)
        m->alarm = m->forced_alarm;
    else if (fault)
        m->alarm = (regs[REG_OPTION_BITS] & OPT_RELAY_ON_FAULT) != 0;
    else
        update_alarm(m, &in, value);

    /* Sorting the limits keeps overflow and underflow right on a reversed input scale. */
    double low = in.minimum < in.maximum ? in.minimum : in.maximum;
    double high = in.minimum < in.maximum ? in.maximum : in.minimum;
    uint16_t status = 0;
    if (m->alarm)
        status |= BIT_ALARM;
    if (value > high)
        status |= BIT_OVERFLOW;
    if (value < low)
        status |= BIT_UNDERFLOW;
    if (fault)
        status |= BIT_FAULT;
    /* Register 1 read back is the status word; a command written there is replaced here on the
       next refresh. */
    regs[REG_COMMAND] = status;
    regs[REG_MEASURED] = (uint16_t)raw;
    /* Under manual control register 10 keeps the value the master wrote. */
    if (m->manual)
        return;
    double counts;
    if (fault) {
        /* The fault value replaces the mapped output, but the offset is still added below. */
        counts = (int16_t)regs[REG_FAULT_VALUE];
    } else {
        double share = share_of_scale(&in, value);
        if (regs[REG_OPTION_BITS] & OPT_SQUARE_ROOT)
            share = share > 0 ? sqrt(share) : 0;
        double start = (int16_t)regs[REG_OUTPUT_SCALE_START];
        counts = start + share * ((int16_t)regs[REG_OUTPUT_SCALE_END] - start);
        /* Clipping to 19..18 comes before the offset, so an offset can move the output past the
           clip. Default: 50.0 on Pt100 is share 0.5, 4000 counts. */
        if (counts > (int16_t)regs[REG_MAXIMUM_OUT])
            counts = (int16_t)regs[REG_MAXIMUM_OUT];
        if (counts < (int16_t)regs[REG_MINIMUM_OUT])
            counts = (int16_t)regs[REG_MINIMUM_OUT];
    }
    regs[REG_OUTPUT] = (uint16_t)clamp_word(counts + (int16_t)regs[REG_OFFSET]);
}

static void apply_write(struct module* m, int reg, uint16_t value)
{
    uint16_t* regs = m->map->tab_registers;
    /* modbus_reply stores every written word into the mapping after this runs, which is how 78-91
       receive their values; this function handles only the side effects. */
    if (reg == REG_COMMAND) {
        if (value == CMD_APPLY_CONFIGURATION) {
            /* SW2's first six switches keep the module on its own settings. */
            if (regs[REG_DIP_SWITCHES] & DIP_CONFIGURATION_SWITCHES)
                return;
            /* Copies the written configuration (78-91) over the active one (14-27). */
            memcpy(&regs[REG_FIRST_CONFIGURATION],
                   &regs[REG_FIRST_CONFIGURATION + REG_WRITTEN_OFFSET],
                   CONFIGURATION_COUNT * sizeof regs[0]);
            /* Lets update_alarm take its state at once under the new configuration. */
            m->alarm_settled = 0;
        } else {
            /* Every other command word also sets manual and forced_alarm from its bits, e.g. 0
               ends manual control. */
            if (value == CMD_ALARM_RESET)
                m->reset_requested = 1;
            m->manual = (value & CMD_MANUAL_CONTROL) != 0;
            m->forced_alarm = (value & CMD_ALARM_TOGGLE) != 0;
        }
    } else if (reg == REG_OUTPUT) {
        /* Kept as the output value only under manual control. */
        m->map->tab_registers[REG_OUTPUT] = value;
    }
}

static int exception_for(const uint8_t* req, int length)
{
    /* Bytes 2-3 are the first register and 4-5 the count, or the value for a single write. */
    int function = req[1];
    int first = req[2] << 8 | req[3];
    int count = req[4] << 8 | req[5];
    switch (function) {
    case MODBUS_FC_READ_HOLDING_REGISTERS:
        if (count < 1 || count > MODBUS_MAX_READ_REGISTERS)
            return MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
        /* Every register of the range must be readable: 9 with count 2 passes, 9 with count 3
           reaches 11 and fails. */
        for (int r = first; r < first + count; ++r)
            if (!readable(r))
                return MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
        return 0;
    case MODBUS_FC_WRITE_SINGLE_REGISTER:
        return writable(first) ? 0 : MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
        /* Byte 6 is the byte count and data starts at byte 7, so `length` must hold 2 bytes per
           register past it. */
        if (count < 1 || count > MODBUS_MAX_WRITE_REGISTERS || length < 7 + 2 * count)
            return MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
        for (int r = first; r < first + count; ++r)
            if (!writable(r))
                return MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
        return 0;
    /* Any function other than 3, 6 and 16 is refused. */
    default: return MODBUS_EXCEPTION_ILLEGAL_FUNCTION;
    }
}

static void apply_writes(struct module* m, const uint8_t* req)
{
    /* Only called when exception_for found the request valid. */
    int first = req[2] << 8 | req[3];
    if (req[1] == MODBUS_FC_WRITE_SINGLE_REGISTER) {
        apply_write(m, first, (uint16_t)(req[4] << 8 | req[5]));
    } else if (req[1] == MODBUS_FC_WRITE_MULTIPLE_REGISTERS) {
        int count = req[4] << 8 | req[5];
        for (int k = 0; k < count; ++k)
            apply_write(m, first + k, (uint16_t)(req[7 + 2 * k] << 8 | req[8 + 2 * k]));
    }
}

/* libmodbus writes its reply into a pipe, so a fault can change the bytes. */
static int build_reply(struct module* m, const uint8_t* req, int length, int exception,
                       uint8_t* reply)
{
    /* libmodbus writes through its context's descriptor, so it is pointed at a pipe for the reply;
       one frame fits the pipe buffer, so the write does not block. */
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return -1;
    modbus_set_socket(m->ctx, pipe_ends[1]);
    int rc = exception ? modbus_reply_exception(m->ctx, req, (unsigned)exception)
                       : modbus_reply(m->ctx, req, length, m->map);
    /* The line is restored before anything else uses the context, including the next
       modbus_receive. */
    modbus_set_socket(m->ctx, m->line);
    /* Closing the write end lets the read loop end at end of file. */
    close(pipe_ends[1]);
    int size = 0;
    if (rc > 0) {
        ssize_t got;
        while (size < FRAME_MAX && (got = read(pipe_ends[0], reply + size, FRAME_MAX - size)) > 0)
            size += (int)got;
    }
    close(pipe_ends[0]);
    return rc > 0 ? size : -1;
}

static void send_bytes(struct module* m, const uint8_t* bytes, int length)
{
    print_frame(m, "->", bytes, length);
    struct timespec paced;
    /* With several calls for one request (chunks, unsolicited bytes), the times kept are those of
       the last call. */
    clock_gettime(CLOCK_MONOTONIC, &paced);
    m->reply_start = paced;
    m->replied = 1;
    int done = 0;
    while (done < length) {
        /* Paced, a byte reaches the master once its ten bits have crossed the line. */
        if (m->byte_ns > 0)
            wait_line_time(m, &paced, 1);
        /* Paced, one byte per deadline; unpaced, the rest in one write, looping on partial writes. */
        size_t chunk = m->byte_ns > 0 ? 1 : (size_t)(length - done);
        ssize_t written = write(m->line, bytes + done, chunk);
        /* Any error other than EINTR drops the remaining bytes and leaves reply_end as it was. */
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        done += (int)written;
    }
    clock_gettime(CLOCK_MONOTONIC, &m->reply_end);
}

static enum fault_kind fault_for(const struct module* m, const uint8_t* req)
{
    /* The first matching entry wins, in the order given on the command line. */
    int first = req[2] << 8 | req[3];
    for (int k = 0; k < m->fault_count; ++k) {
        const struct fault* f = &m->faults[k];
        if ((f->request == 0 || f->request == m->requests) && (f->reg < 0 || f->reg == first))
            return f->kind;
    }
    return FAULT_NONE;
}

/* Returns 0 to go on, 1 when the line has been closed. */
static int serve(struct module* m, uint8_t* req, int length)
{
    uint8_t reply[FRAME_MAX];
    /* Counted before fault_for so that the first request is number 1. */
    ++m->requests;
    print_frame(m, "<-", req, length);
    enum fault_kind fault = fault_for(m, req);
    int exception = exception_for(req, length);
    /* The exception fault answers with a server failure only where the request would have
       succeeded; an invalid request keeps its own exception. */
    if (fault == FAULT_EXCEPTION && exception == 0)
        exception = MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE;
    /* Even a silent, partial or closing fault applies writes and refreshes, as a module that
       answered badly would have. */
    if (exception == 0) {
        if (req[1] == MODBUS_FC_READ_HOLDING_REGISTERS)
            refresh_live_values(m);
        else
            apply_writes(m, req);
    }
    /* The reply is built from this request, so it carries slave address 2. */
    if (fault == FAULT_ADDRESS)
        req[0] = 2;
    int size = build_reply(m, req, length, exception, reply);
    /* With no reply from libmodbus, nothing is sent and serving goes on. */
    if (size <= 0)
        return 0;
    switch (fault) {
    /* Nothing is sent, but any write has already taken effect. */
    case FAULT_SILENT: print_frame(m, "-- silent, not sent:", reply, size); break;
    case FAULT_BAD_CRC:
        /* Flipping the last byte breaks the high byte of the CRC. */
        reply[size - 1] ^= 0xFF;
        send_bytes(m, reply, size);
        break;
    case FAULT_CHUNKS:
        /* Example: a 9-byte reply with chunk size 3 goes out as three writes 30 ms apart. */
        for (int done = 0; done < size; done += m->chunk_size) {
            if (done > 0)
                sleep_ms(m->chunk_pause_ms);
            int chunk = size - done < m->chunk_size ? size - done : m->chunk_size;
            send_bytes(m, reply + done, chunk);
        }
        break;
    /* size / 2 rounds down: a 7-byte reply sends 3 bytes. */
    case FAULT_PARTIAL: send_bytes(m, reply, size / 2); break;
    case FAULT_UNSOLICITED: {
        static const uint8_t extra[] = {0xAA, 0x55, 0xAA};
        send_bytes(m, reply, size);
        sleep_ms(m->unsolicited_delay_ms);
        send_bytes(m, extra, (int)sizeof extra);
        break;
    }
    case FAULT_FLOOD: {
        /* The reply is copied and the rest filled with the low byte of each index, e.g. byte 100
           is 0x64. */
        uint8_t flood[FLOOD_LENGTH];
        memcpy(flood, reply, (size_t)size);
        for (int k = size; k < FLOOD_LENGTH; ++k)
            flood[k] = (uint8_t)k;
        send_bytes(m, flood, FLOOD_LENGTH);
        break;
    }
    /* Returning 1 ends the main loop, which then closes the line and exits. */
    case FAULT_CLOSE: send_bytes(m, reply, size / 2); return 1;
    case FAULT_FUNCTION3:
        /* This also changes exception replies and write replies to function 3; the CRC is
           recomputed over all bytes before the old one so the frame still checks. */
        reply[1] = MODBUS_FC_READ_HOLDING_REGISTERS;
        put_crc(reply, size - 2);
        send_bytes(m, reply, size);
        break;
    default: send_bytes(m, reply, size); break;
    }
    return 0;
}

static int open_line(struct module* m, const char* link_path)
{
    /* Opening /dev/ptmx gives the master side of a new pty; libmodbus opens it as a serial port. */
    m->ctx = modbus_new_rtu("/dev/ptmx", 9600, 'N', 8, 1);
    if (!m->ctx || modbus_set_slave(m->ctx, 1) != 0 || modbus_connect(m->ctx) != 0) {
        fprintf(stderr, "cannot open a pseudo-terminal: %s\n", modbus_strerror(errno));
        return -1;
    }
    /* The master side is the module's end of the line; all requests and replies pass through it. */
    m->line = modbus_get_socket(m->ctx);
    /* Needed before the slave side can be opened. */
    if (grantpt(m->line) != 0 || unlockpt(m->line) != 0) {
        perror("pseudo-terminal");
        return -1;
    }
    const char* path = ptsname(m->line);
    /* ptsname's result is also used for the symlink and the printed path. */
    m->slave_side = path ? open(path, O_RDWR | O_NOCTTY) : -1;
    if (m->slave_side < 0) {
        perror("pseudo-terminal slave");
        return -1;
    }
    /* Raw, or the slave side's echo would reflect the replies. */
    struct termios raw;
    /* A failure here leaves the terminal settings as they are and is not fatal. */
    if (tcgetattr(m->slave_side, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(m->slave_side, TCSANOW, &raw);
    }
    if (link_path) {
        struct stat existing;
        /* Only an existing symlink is replaced; any other file at the path makes symlink fail. */
        if (lstat(link_path, &existing) == 0 && S_ISLNK(existing.st_mode))
            unlink(link_path);
        if (symlink(path, link_path) != 0) {
            fprintf(stderr, "cannot link %s: %s\n", link_path, strerror(errno));
            return -1;
        }
    }
    /* Flushed at once so a process reading standard output learns the path before any request. */
    printf("%s\n", path);
    fflush(stdout);
    return 0;
}

int main(int argc, char** argv)
{
    static const struct option options[] = {
        {"link", required_argument, NULL, 'l'},
        {"dip", required_argument, NULL, 'd'},
        {"firmware", required_argument, NULL, 'f'},
        {"offset", required_argument, NULL, 'o'},
        {"measured", required_argument, NULL, 'm'},
        {"script", required_argument, NULL, 'S'},
        {"input-fault", no_argument, NULL, 'i'},
        {"fault", required_argument, NULL, 'F'},
        {"register", required_argument, NULL, 'r'},
        {"chunk-size", required_argument, NULL, 's'},
        {"chunk-pause", required_argument, NULL, 'p'},
        {"unsolicited-delay", required_argument, NULL, 'u'},
        {"baud", required_argument, NULL, 'b'},
        {"verbose", no_argument, NULL, 'v'},
        {"line-times", no_argument, NULL, 'L'},
        {"help", no_argument, NULL, 'h'},
        {NULL, 0, NULL, 0},
    };
    /* Defaults, as the comments beside each word describe; copied into both the active and the
       written area below. */
    static const uint16_t configuration[CONFIGURATION_COUNT] = {
        1000,   /* 14 input scale end: Pt100 100.0 */
        0,      /* 15 input scale start */
        8000,   /* 16 FS_OUT 10 V */
        0,      /* 17 IS_OUT */
        8400,   /* 18 output upper clip 10.5 V */
        0,      /* 19 output lower clip */
        0,      /* 20 FAULT value 0 V */
        0x0305, /* 21 filter 2 s, Pt100 */
        0x2000, /* 22 3 wires, rejection on at 50 Hz, 12 bit */
        800,    /* 23 trip value 80.0 */
        700,    /* 24 release value 70.0 */
        0x0502, /* 25 trip delay 5 s, release delay 2 s */
        0,      /* 26 R25 */
        0,      /* 27 B */
    };
    /* Zeroing sets counters, flags and pointers to start values; the fields that must not be 0 are
       set next. */
    struct module m = {0};
    const char* link_path = NULL;
    int dip = 0;
    int firmware = 12;
    int offset = 0;
    int presets[MAX_PRESETS][2];
    int preset_count = 0;
    m.chunk_size = 3;
    m.chunk_pause_ms = 30;
    m.unsolicited_delay_ms = 300;
    m.line = -1;
    m.slave_side = -1;
    /* -1 means no pending trip or release. */
    m.condition_since = -1;

    int option;
    while ((option = getopt_long(argc, argv, "", options, NULL)) != -1) {
        int ok = 0;
        switch (option) {
        case 'l': link_path = optarg; break;
        case 'd': ok = parse_int(optarg, &dip); break;
        case 'f': ok = parse_int(optarg, &firmware); break;
        case 'o': ok = parse_int(optarg, &offset); break;
        case 'm':
            /* fixed_measured is set even on a bad value, but then main exits anyway. */
            ok = parse_reading(optarg, &m.measured);
            m.fixed_measured = 1;
            break;
        case 'S':
            /* load_script prints its own message, so the generic one below is skipped. */
            if (load_script(&m, optarg) != 0)
                return 2;
            break;
        case 'i': m.input_fault = 1; break;
        case 'F':
            /* The slot count grows even when parsing fails, but that failure exits. */
            ok = m.fault_count < MAX_FAULTS ? parse_fault(optarg, &m.faults[m.fault_count++]) : -1;
            break;
        case 'r': {
            char* equals = strchr(optarg, '=');
            ok = -1;
            if (equals && preset_count < MAX_PRESETS) {
                *equals = '\0';
                int* preset = presets[preset_count];
                ok = parse_int(optarg, &preset[0]) == 0 && preset[0] >= 0 &&
                             preset[0] < REGISTER_COUNT && parse_int(equals + 1, &preset[1]) == 0
                         ? 0
                         : -1;
                *equals = '=';
                preset_count += ok == 0;
            }
            break;
        }
        case 's': ok = parse_int(optarg, &m.chunk_size) == 0 && m.chunk_size > 0 ? 0 : -1; break;
        case 'p':
            ok = parse_int(optarg, &m.chunk_pause_ms) == 0 && m.chunk_pause_ms >= 0 ? 0 : -1;
            break;
        case 'u':
            ok = parse_int(optarg, &m.unsolicited_delay_ms) == 0 && m.unsolicited_delay_ms >= 0
                     ? 0
                     : -1;
            break;
        case 'b': {
            char* end = NULL;
            errno = 0;
            long baud = strtol(optarg, &end, 10);
            /* Base 10 only, unlike parse_int, and no upper limit of a 16-bit word; the byte time
               is ten bit times, e.g. 1041666 ns at 9600 baud. */
            ok =
                errno == 0 && end != optarg && *end == '\0' && baud > 0 && baud <= 4000000 ? 0 : -1;
            /* 8N1: a start bit, eight data bits and a stop bit per byte. */
            m.byte_ns = ok == 0 ? 10L * 1000000000L / baud : 0;
            break;
        }
        case 'v': m.verbose = 1; break;
        case 'L': m.line_times = 1; break;
        case 'h': usage(stdout); return 0;
        /* getopt_long has already printed its own message for an unknown option. */
        default: usage(stderr); return 2;
        }
        if (ok != 0) {
            fprintf(stderr, "invalid option value: %s\n", optarg);
            return 2;
        }
    }
    /* The program takes no positional arguments. */
    if (optind < argc) {
        usage(stderr);
        return 2;
    }

    /* No SA_RESTART, so a signal interrupts blocking calls with EINTR and the loops see
       stop_requested. */
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_signal;
    sigaction(SIGTERM, &action, NULL);
    sigaction(SIGINT, &action, NULL);
    /* A write to a closed descriptor then fails with an error instead of killing the process. */
    signal(SIGPIPE, SIG_IGN);
    clock_gettime(CLOCK_MONOTONIC, &m.started);

    /* Only holding registers, 0 to 91; coils and input registers are left empty. */
    m.map = modbus_mapping_new(0, 0, REGISTER_COUNT, 0);
    if (!m.map || open_line(&m, link_path) != 0)
        return 1;
    uint16_t* regs = m.map->tab_registers;
    regs[REG_FIRMWARE] = (uint16_t)firmware;
    regs[REG_OFFSET] = (uint16_t)offset;
    regs[REG_DIP_SWITCHES] = (uint16_t)dip;
    /* Both areas start equal, so an apply command before any configuration write changes nothing. */
    memcpy(&regs[REG_FIRST_CONFIGURATION], configuration, sizeof configuration);
    memcpy(&regs[REG_FIRST_CONFIGURATION + REG_WRITTEN_OFFSET], configuration,
           sizeof configuration);
    /* Presets were kept until the mapping existed and are applied last, so they override the
       defaults and the options above. */
    for (int k = 0; k < preset_count; ++k)
        regs[presets[k][0]] = (uint16_t)presets[k][1];

    /* libmodbus waits again after a signal: wake up now and then to see a stop. */
    modbus_set_indication_timeout(m.ctx, 0, 200000);
    int closed = 0;
    uint8_t req[MODBUS_RTU_MAX_ADU_LENGTH];
    while (!stop_requested && !closed) {
        /* Returns the frame length with its CRC, or -1 on timeout or a bad frame. */
        int length = modbus_receive(m.ctx, req);
        struct timespec arrived, crossed;
        clock_gettime(CLOCK_MONOTONIC, &arrived);
        /* Paced, the request counts as received only after its bytes' line time from when it was
           read. */
        crossed = arrived;
        if (length > 0 && m.byte_ns > 0)
            wait_line_time(&m, &crossed, length);
        if (length > 0) {
            m.replied = 0;
            closed = serve(&m, req, length);
            /* Printed in ms of the monotonic clock: request read, request crossed, reply start,
               reply end. */
            if (m.line_times && m.replied) {
                fprintf(stderr, "line %.3f %.3f %.3f %.3f\n", ms_of(&arrived), ms_of(&crossed),
                        ms_of(&m.reply_start), ms_of(&m.reply_end));
                fflush(stderr);
            }
        }
        else if (length < 0 && errno != ETIMEDOUT)
            modbus_flush(m.ctx); /* bad CRC or a broken frame */
        else
            refresh_live_values(&m); /* the alarm's delays run between requests too */
    }

    /* Removes the link made at start, even if the path was replaced meanwhile. */
    if (link_path)
        unlink(link_path);
    close(m.slave_side);
    modbus_close(m.ctx);
    modbus_free(m.ctx);
    modbus_mapping_free(m.map);
    return 0;
}
