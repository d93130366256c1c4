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
    FRAME_MAX = 512,
    FLOOD_LENGTH = 300
};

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

static const char* const fault_names[] = {"silent", "badcrc",   "exception",   "address",
                                          "chunks", "partial",  "unsolicited", "flood",
                                          "close",  "function3"};

struct fault {
    enum fault_kind kind;
    int request; /* 0: any */
    int reg;     /* -1: any */
};

struct module {
    modbus_t* ctx;
    modbus_mapping_t* map;
    int line;       /* master side of the pty */
    int slave_side; /* kept open for the module's whole life */
    struct fault faults[MAX_FAULTS];
    int fault_count;
    int requests;
    int chunk_size;
    int chunk_pause_ms;
    int unsolicited_delay_ms;
    int fixed_measured;
    int measured;
    int input_fault;
    int manual;
    int forced_alarm;
    int alarm;
    int verbose;
    long byte_ns; /* line time of one byte with --baud; 0: no pacing */
    struct timespec started;
};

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
            "  --measured N         fixed measured value (default: a slow ramp -500..10500)\n"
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
            "  --verbose            print every frame on standard error\n",
            FLOOD_LENGTH);
}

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
    if (at[1] == 'r')
        return parse_int(at + 2, &fault->reg) == 0 && fault->reg >= 0 ? 0 : -1;
    return parse_int(at + 1, &fault->request) == 0 && fault->request > 0 ? 0 : -1;
}

/* CRC-16/MODBUS, low byte sent first. */
static void put_crc(uint8_t* frame, int length)
{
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
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR && !stop_requested) {
    }
}

/* Pauses for the line time of `bytes` bytes, counted from *since, which moves on. */
static void wait_line_time(const struct module* m, struct timespec* since, int bytes)
{
    long long at = since->tv_nsec + (long long)bytes * m->byte_ns;
    since->tv_sec += (time_t)(at / 1000000000LL);
    since->tv_nsec = (long)(at % 1000000000LL);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, since, NULL) == EINTR &&
           !stop_requested) {
    }
}

static void print_frame(const struct module* m, const char* direction, const uint8_t* bytes,
                        int length)
{
    if (!m->verbose)
        return;
    fprintf(stderr, "%s", direction);
    for (int k = 0; k < length; ++k)
        fprintf(stderr, " %02X", bytes[k]);
    fprintf(stderr, "\n");
}

/* The module's registers, command words and status bits: the same numbers as the
   program's register map, which a test compares with these. */
enum {
    REG_FIRMWARE = 0,
    REG_COMMAND = 1,
    REG_MEASURED = 9,
    REG_OUTPUT = 10,
    REG_OFFSET = 12,
    REG_DIP_SWITCHES = 13,
    REG_FIRST_CONFIGURATION = 14,
    REG_ALARM_TRIP = 23,
    REG_ALARM_RELEASE = 24,
    REG_LAST_CONFIGURATION = 27,
    REG_WRITTEN_OFFSET = 64,
    CMD_APPLY_CONFIGURATION = 0x0001,
    CMD_MANUAL_CONTROL = 0x4000,
    CMD_ALARM_TOGGLE = 0x0020,
    BIT_ALARM = 0x0020,
    BIT_OVERFLOW = 0x0100,
    BIT_UNDERFLOW = 0x0200,
    BIT_FAULT = 0x0400
};
enum { CONFIGURATION_COUNT = REG_LAST_CONFIGURATION - REG_FIRST_CONFIGURATION + 1 };

static int readable(int reg)
{
    return reg == REG_FIRMWARE || reg == REG_COMMAND || reg == REG_MEASURED || reg == REG_OUTPUT ||
           reg == REG_OFFSET || reg == REG_DIP_SWITCHES ||
           (reg >= REG_FIRST_CONFIGURATION && reg <= REG_LAST_CONFIGURATION);
}

static int writable(int reg)
{
    return reg == REG_COMMAND || reg == REG_OUTPUT ||
           (reg >= REG_FIRST_CONFIGURATION + REG_WRITTEN_OFFSET &&
            reg <= REG_LAST_CONFIGURATION + REG_WRITTEN_OFFSET);
}

/* A triangle between -500 and 10500 over 20 s, so the status bits change too. */
static int ramp_value(const struct module* m)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    double seconds =
        (double)(now.tv_sec - m->started.tv_sec) + (double)(now.tv_nsec - m->started.tv_nsec) / 1e9;
    double phase = fmod(seconds, 20.0) / 10.0; /* 0..2 */
    double level = phase <= 1.0 ? phase : 2.0 - phase;
    return (int)lround(-500.0 + 11000.0 * level);
}

static void refresh_live_values(struct module* m)
{
    uint16_t* regs = m->map->tab_registers;
    int measured = m->fixed_measured ? m->measured : ramp_value(m);
    int16_t trip = (int16_t)regs[REG_ALARM_TRIP];
    int16_t release = (int16_t)regs[REG_ALARM_RELEASE];
    if (m->manual) {
        m->alarm = m->forced_alarm;
    } else if (measured >= trip) {
        m->alarm = 1;
    } else if (measured <= release) {
        m->alarm = 0;
    }
    uint16_t status = 0;
    if (m->alarm)
        status |= BIT_ALARM;
    if (measured > 10000)
        status |= BIT_OVERFLOW;
    if (measured < 0)
        status |= BIT_UNDERFLOW;
    if (m->input_fault)
        status |= BIT_FAULT;
    regs[REG_COMMAND] = status;
    regs[REG_MEASURED] = (uint16_t)(int16_t)measured;
    if (!m->manual) {
        int span = measured < 0 ? 0 : measured > 10000 ? 10000 : measured;
        regs[REG_OUTPUT] = (uint16_t)(int16_t)((int16_t)regs[REG_OFFSET] + span * 8000 / 10000);
    }
}

static void apply_write(struct module* m, int reg, uint16_t value)
{
    uint16_t* regs = m->map->tab_registers;
    if (reg == REG_COMMAND) {
        if (value == CMD_APPLY_CONFIGURATION) {
            memcpy(&regs[REG_FIRST_CONFIGURATION],
                   &regs[REG_FIRST_CONFIGURATION + REG_WRITTEN_OFFSET],
                   CONFIGURATION_COUNT * sizeof regs[0]);
        } else {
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
    int function = req[1];
    int first = req[2] << 8 | req[3];
    int count = req[4] << 8 | req[5];
    switch (function) {
    case MODBUS_FC_READ_HOLDING_REGISTERS:
        if (count < 1 || count > MODBUS_MAX_READ_REGISTERS)
            return MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
        for (int r = first; r < first + count; ++r)
            if (!readable(r))
                return MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
        return 0;
    case MODBUS_FC_WRITE_SINGLE_REGISTER:
        return writable(first) ? 0 : MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
        if (count < 1 || count > MODBUS_MAX_WRITE_REGISTERS || length < 7 + 2 * count)
            return MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
        for (int r = first; r < first + count; ++r)
            if (!writable(r))
                return MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
        return 0;
    default: return MODBUS_EXCEPTION_ILLEGAL_FUNCTION;
    }
}

static void apply_writes(struct module* m, const uint8_t* req)
{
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
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return -1;
    modbus_set_socket(m->ctx, pipe_ends[1]);
    int rc = exception ? modbus_reply_exception(m->ctx, req, (unsigned)exception)
                       : modbus_reply(m->ctx, req, length, m->map);
    modbus_set_socket(m->ctx, m->line);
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
    clock_gettime(CLOCK_MONOTONIC, &paced);
    int done = 0;
    while (done < length) {
        /* Paced, a byte reaches the master once its ten bits have crossed the line. */
        if (m->byte_ns > 0)
            wait_line_time(m, &paced, 1);
        size_t chunk = m->byte_ns > 0 ? 1 : (size_t)(length - done);
        ssize_t written = write(m->line, bytes + done, chunk);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        done += (int)written;
    }
}

static enum fault_kind fault_for(const struct module* m, const uint8_t* req)
{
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
    ++m->requests;
    print_frame(m, "<-", req, length);
    enum fault_kind fault = fault_for(m, req);
    int exception = exception_for(req, length);
    if (fault == FAULT_EXCEPTION && exception == 0)
        exception = MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE;
    if (exception == 0) {
        if (req[1] == MODBUS_FC_READ_HOLDING_REGISTERS)
            refresh_live_values(m);
        else
            apply_writes(m, req);
    }
    if (fault == FAULT_ADDRESS)
        req[0] = 2;
    int size = build_reply(m, req, length, exception, reply);
    if (size <= 0)
        return 0;
    switch (fault) {
    case FAULT_SILENT: print_frame(m, "-- silent, not sent:", reply, size); break;
    case FAULT_BAD_CRC:
        reply[size - 1] ^= 0xFF;
        send_bytes(m, reply, size);
        break;
    case FAULT_CHUNKS:
        for (int done = 0; done < size; done += m->chunk_size) {
            if (done > 0)
                sleep_ms(m->chunk_pause_ms);
            int chunk = size - done < m->chunk_size ? size - done : m->chunk_size;
            send_bytes(m, reply + done, chunk);
        }
        break;
    case FAULT_PARTIAL: send_bytes(m, reply, size / 2); break;
    case FAULT_UNSOLICITED: {
        static const uint8_t extra[] = {0xAA, 0x55, 0xAA};
        send_bytes(m, reply, size);
        sleep_ms(m->unsolicited_delay_ms);
        send_bytes(m, extra, (int)sizeof extra);
        break;
    }
    case FAULT_FLOOD: {
        uint8_t flood[FLOOD_LENGTH];
        memcpy(flood, reply, (size_t)size);
        for (int k = size; k < FLOOD_LENGTH; ++k)
            flood[k] = (uint8_t)k;
        send_bytes(m, flood, FLOOD_LENGTH);
        break;
    }
    case FAULT_CLOSE: send_bytes(m, reply, size / 2); return 1;
    case FAULT_FUNCTION3:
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
    m->ctx = modbus_new_rtu("/dev/ptmx", 9600, 'N', 8, 1);
    if (!m->ctx || modbus_set_slave(m->ctx, 1) != 0 || modbus_connect(m->ctx) != 0) {
        fprintf(stderr, "cannot open a pseudo-terminal: %s\n", modbus_strerror(errno));
        return -1;
    }
    m->line = modbus_get_socket(m->ctx);
    if (grantpt(m->line) != 0 || unlockpt(m->line) != 0) {
        perror("pseudo-terminal");
        return -1;
    }
    const char* path = ptsname(m->line);
    m->slave_side = path ? open(path, O_RDWR | O_NOCTTY) : -1;
    if (m->slave_side < 0) {
        perror("pseudo-terminal slave");
        return -1;
    }
    /* Raw, or the slave side's echo would reflect the replies. */
    struct termios raw;
    if (tcgetattr(m->slave_side, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(m->slave_side, TCSANOW, &raw);
    }
    if (link_path) {
        struct stat existing;
        if (lstat(link_path, &existing) == 0 && S_ISLNK(existing.st_mode))
            unlink(link_path);
        if (symlink(path, link_path) != 0) {
            fprintf(stderr, "cannot link %s: %s\n", link_path, strerror(errno));
            return -1;
        }
    }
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
        {"input-fault", no_argument, NULL, 'i'},
        {"fault", required_argument, NULL, 'F'},
        {"register", required_argument, NULL, 'r'},
        {"chunk-size", required_argument, NULL, 's'},
        {"chunk-pause", required_argument, NULL, 'p'},
        {"unsolicited-delay", required_argument, NULL, 'u'},
        {"baud", required_argument, NULL, 'b'},
        {"verbose", no_argument, NULL, 'v'},
        {"help", no_argument, NULL, 'h'},
        {NULL, 0, NULL, 0},
    };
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

    int option;
    while ((option = getopt_long(argc, argv, "", options, NULL)) != -1) {
        int ok = 0;
        switch (option) {
        case 'l': link_path = optarg; break;
        case 'd': ok = parse_int(optarg, &dip); break;
        case 'f': ok = parse_int(optarg, &firmware); break;
        case 'o': ok = parse_int(optarg, &offset); break;
        case 'm':
            ok = parse_int(optarg, &m.measured);
            m.fixed_measured = 1;
            break;
        case 'i': m.input_fault = 1; break;
        case 'F':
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
            ok =
                errno == 0 && end != optarg && *end == '\0' && baud > 0 && baud <= 4000000 ? 0 : -1;
            /* 8N1: a start bit, eight data bits and a stop bit per byte. */
            m.byte_ns = ok == 0 ? 10L * 1000000000L / baud : 0;
            break;
        }
        case 'v': m.verbose = 1; break;
        case 'h': usage(stdout); return 0;
        default: usage(stderr); return 2;
        }
        if (ok != 0) {
            fprintf(stderr, "invalid option value: %s\n", optarg);
            return 2;
        }
    }
    if (optind < argc) {
        usage(stderr);
        return 2;
    }

    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_signal;
    sigaction(SIGTERM, &action, NULL);
    sigaction(SIGINT, &action, NULL);
    signal(SIGPIPE, SIG_IGN);
    clock_gettime(CLOCK_MONOTONIC, &m.started);

    m.map = modbus_mapping_new(0, 0, REGISTER_COUNT, 0);
    if (!m.map || open_line(&m, link_path) != 0)
        return 1;
    uint16_t* regs = m.map->tab_registers;
    regs[REG_FIRMWARE] = (uint16_t)firmware;
    regs[REG_OFFSET] = (uint16_t)offset;
    regs[REG_DIP_SWITCHES] = (uint16_t)dip;
    memcpy(&regs[REG_FIRST_CONFIGURATION], configuration, sizeof configuration);
    memcpy(&regs[REG_FIRST_CONFIGURATION + REG_WRITTEN_OFFSET], configuration,
           sizeof configuration);
    for (int k = 0; k < preset_count; ++k)
        regs[presets[k][0]] = (uint16_t)presets[k][1];

    /* libmodbus waits again after a signal: wake up now and then to see a stop. */
    modbus_set_indication_timeout(m.ctx, 0, 200000);
    int closed = 0;
    uint8_t req[MODBUS_RTU_MAX_ADU_LENGTH];
    while (!stop_requested && !closed) {
        int length = modbus_receive(m.ctx, req);
        if (length > 0 && m.byte_ns > 0) {
            struct timespec arrived;
            clock_gettime(CLOCK_MONOTONIC, &arrived);
            wait_line_time(&m, &arrived, length);
        }
        if (length > 0)
            closed = serve(&m, req, length);
        else if (length < 0 && errno != ETIMEDOUT)
            modbus_flush(m.ctx); /* bad CRC or a broken frame */
    }

    if (link_path)
        unlink(link_path);
    close(m.slave_side);
    modbus_close(m.ctx);
    modbus_free(m.ctx);
    modbus_mapping_free(m.map);
    return 0;
}
