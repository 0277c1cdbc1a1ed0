#version 330 core
// The routing illustration's lines and packets, computed per pixel from the scene's uniforms.
// The schedule's rules are repeated here (graphics/RouteSchedule and the C++ copy of this
// function, graphics/RouteFragment): change all three together.
//
// Times are re-based near zero by the host (graphics/RouteUniforms) so that single-precision
// arithmetic stays exact after weeks of uptime: `time` is within the current 20 s loop, request
// numbers are counted from `requestBase`, and the shifted time of x is (x + u[1].z) mod 20, or 0
// before `zeroBefore`.

uniform vec4 u[23];
uniform float time;
uniform float scale;
uniform float viewHeight; // pixels
uniform int requestBase;
uniform float zeroBefore;

out vec4 fragColor;

float S(float a, float b, float x) {
    float r = clamp((x - a) / (b - a), 0.0, 1.0);
    return r * r * (3.0 - 2.0 * r);
}

float lineCover(float d, float w) {
    float px = 0.75 / scale;
    return 1.0 - S(w / 2.0 - px, w / 2.0 + px, d);
}

float glow(float d, float r) {
    return exp(-d * d / (r * r));
}

float ease(float x) {
    return x * x * (3.0 - 2.0 * x);
}

// Distance from pos to the connector curve from a to q, and the curve parameter there.
vec2 curve(vec2 pos, vec2 a, vec2 q) {
    float span = max(q.x - a.x, 1.0);
    float xc = clamp(pos.x, a.x, max(q.x, a.x));
    float v = (xc - a.x) / span;
    float h = a.y + (q.y - a.y) * ease(v);
    float slope = (q.y - a.y) * 6.0 * v * (1.0 - v) / span;
    float d = length(vec2(pos.x - xc, (pos.y - h) / sqrt(1.0 + slope * slope)));
    return vec2(d, v);
}

vec2 curvePoint(vec2 a, vec2 q, float v) {
    return vec2(a.x + (q.x - a.x) * v, a.y + (q.y - a.y) * ease(v));
}

// Nothing a line draws reaches half a step of 8-bit colour beyond `margin` points of its box.
bool beyond(vec2 pos, vec2 a, vec2 q, float margin) {
    return pos.x < min(a.x, q.x) - margin || pos.x > max(a.x, q.x) + margin ||
           pos.y < min(a.y, q.y) - margin || pos.y > max(a.y, q.y) + margin;
}

uint hash(int n) {
    uint x = uint(max(n, 0));
    uint state = x * 747796405u + 2891336453u;
    uint word = ((state >> ((state >> 28u) + 4u)) ^ state) * 277803737u;
    return (word >> 22u) ^ word;
}

int agentOf(int n, int count) {
    if (count <= 0)
        return 0;
    return int((hash(n) >> 8u) % uint(count));
}

float shiftedTime(float x) {
    return x < zeroBefore ? 0.0 : mod(x + u[1].z, 20.0);
}

int strategyAt(float T, int pin) {
    if (pin >= 0)
        return pin;
    return int(floor(T * 0.25)) % 5;
}

float phaseAt(float T) {
    return fract(T * 0.25);
}

int segmentsOf(int s) {
    return (s == 0 || s == 1 || s == 3) ? 4 : 2;
}

float visibilityAt(float T, int pin) {
    if (pin >= 0)
        return 1.0;
    float p = phaseAt(T);
    return S(0.0, 0.07, p) * (1.0 - S(0.93, 1.0, p));
}

int choiceAt(float T, int pin) {
    int s = strategyAt(T, pin);
    float p = phaseAt(T);
    if (s == 2)
        return p < 0.2 ? 0 : p < 0.5 ? 1 : p < 0.72 ? 0 : 1;
    if (s == 4)
        return p < 0.64 ? 0 : 1;
    return int(floor(p * float(segmentsOf(s)))) % 2;
}

bool sends(float kind, float start, float done, float t) {
    if (kind == 0.0)
        return t >= done;
    if (kind == 1.0)
        return t < start;
    return true;
}

float chipWidth(int i) {
    return i < 4 ? u[21][i] : u[22].x;
}

void main() {
    vec2 pos = vec2(gl_FragCoord.x, viewHeight - gl_FragCoord.y) / scale;
    float interval = u[0].z;
    float leg = u[0].w;
    int agents = int(u[1].x);
    int pin = int(u[1].w) - 1;
    bool pinned = pin >= 0;

    float T = shiftedTime(time);
    int s = strategyAt(T, pin);
    float p = phaseAt(T);
    float shown = visibilityAt(T, pin);
    int choice = choiceAt(T, pin);

    int sPrev = pinned ? s : (s + 4) % 5;
    float turnT = pinned ? 1.0 : clamp(p / 0.0875, 0.0, 1.0);
    float rest = 1.0 - turnT;
    float width = chipWidth(sPrev) + (chipWidth(s) - chipWidth(sPrev)) * (1.0 - rest * rest * rest);
    vec2 inlet = vec2(u[18].x - width / 2.0 + 0.5, u[18].y);
    vec2 outlet = vec2(u[18].x + width / 2.0 - 0.5, u[18].y);

    vec3 yellow = vec3(0.871, 0.937, 0.118);
    vec3 white = vec3(0.96);
    vec3 red = vec3(1.0, 0.42, 0.36);
    vec3 colour = vec3(0.0);
    float alpha = 0.0;
    int latest = int(floor(time / interval));

    for (int i = 0; i < 8; ++i) {
        if (i >= agents)
            break;
        vec2 a = vec2(u[2 + i].x + 8.0, u[2 + i].y);
        float kind = u[2 + i].z;
        float start = u[10 + i].x;
        float done = u[10 + i].y;
        float rate = 3.0 / max(u[10 + i].z, 0.3);
        bool connecting = kind == 0.0;

        float reveal = 1.0;
        if (connecting) {
            if (time < done) {
                reveal = 0.82 * (1.0 - exp(-max(time - start, 0.0) * rate));
            } else {
                float atDone = 0.82 * (1.0 - exp(-max(done - start, 0.0) * rate));
                reveal = atDone + (1.0 - atDone) * S(done, done + 0.22, time);
            }
        }
        float fade = kind == 1.0 ? 1.0 - S(start, start + 0.5, time) : 1.0;
        float on = kind == 1.0 ? fade : kind == 2.0 ? 1.0 : S(done, done + 0.35, time);
        float drawing = connecting && time >= start ? 1.0 - S(done, done + 0.25, time) : 0.0;

        float slot = agents >= 2 ? (float(i) / float(agents - 1) - 0.5) * 34.0 : 0.0;
        vec2 q = vec2(inlet.x, inlet.y + slot);
        if (beyond(pos, a, q, 16.0))
            continue;
        vec2 dv = curve(pos, a, q);
        float rail = 0.08 * lineCover(dv.x, 1.0);
        float mask = connecting ? (dv.y <= reveal ? 1.0 : 0.0) : 1.0;
        float drawn = mask * fade * lineCover(dv.x, 1.3) * (0.12 + 0.12 * on);
        float head = 0.8 * drawing * glow(length(pos - curvePoint(a, q, reveal)), 6.0);

        float sum = 0.0;
        for (int k = 0; k < 4; ++k) {
            int n = latest - k;
            if (requestBase + n < 0)
                break;
            if (agentOf(requestBase + n, agents) != i)
                continue;
            float dep = float(n) * interval;
            float age = (time - dep) / leg;
            if (age < 0.0 || age > 1.0 || !sends(kind, start, done, dep))
                continue;
            float off = (dv.y - ease(age)) * 14.0;
            sum += exp(-off * off);
        }
        float traffic = sum * glow(dv.x, 2.4);

        colour += white * rail + yellow * (drawn + head + traffic);
        alpha += rail + drawn + head + traffic;
    }

    float released = s == 4 ? S(0.5, 0.62, p) : 1.0;
    for (int k = 0; k < 2; ++k) {
        int target = s == 4 ? 1 - k : k;
        vec2 q = u[19 + target].xy + vec2(0.5, 0.0);
        if (s == 4 && k == 0)
            q = mix(u[19].xy, u[20].xy, released) + vec2(0.5, 0.0);
        // The fallback's burst and the benchmark's ring reach further around the line's end, and
        // the new model's bright head further around its line.
        bool landing = s == 4 && k == 1;
        bool wide = landing || (s == 2 && k == 0);
        if (beyond(pos, outlet, q, landing ? 19.0 : 8.0) && (!wide || length(pos - q) > 46.0))
            continue;
        vec2 dv = curve(pos, outlet, q);
        float chosen = choice == k ? 1.0 : 0.0;
        float arrival = s == 4 && k == 1 ? released : 1.0;
        float rail = lineCover(dv.x, 1.0) * (0.07 + 0.10 * shown + 0.16 * chosen * shown) *
                     (dv.y <= arrival ? 1.0 : 0.0) * arrival;

        float sum = 0.0;
        for (int j = 0; j < 8; ++j) {
            int n = latest - j;
            if (requestBase + n < 0)
                break;
            float dep = float(n) * interval;
            float Tj = shiftedTime(dep + leg);
            if (choiceAt(Tj, pin) != k || strategyAt(Tj, pin) != s)
                continue;
            float age = (time - dep - leg) / leg;
            if (age < 0.0 || age > 1.0)
                continue;
            bool any = false;
            for (int i = 0; i < 8; ++i) {
                if (i >= agents)
                    break;
                any = any || sends(u[2 + i].z, u[10 + i].x, u[10 + i].y, dep);
            }
            if (any) {
                int own = agentOf(requestBase + n, agents);
                if (!sends(u[2 + own].z, u[10 + own].x, u[10 + own].y, dep))
                    continue;
            }
            float off = (dv.y - ease(age)) * 12.0;
            sum += exp(-off * off);
        }
        float traffic = sum * glow(dv.x, 2.4) * shown;

        if (s == 2 && k == 0) {
            float pf = p < 0.5 ? 0.2 : 0.72;
            float dp = p - pf;
            float flash = dp >= 0.0 && dp <= 0.1 ? 1.0 - S(0.0, 0.05, dp) : 0.0;
            float down = (p >= 0.2 && p < 0.5) || p >= 0.72 ? 1.0 : 0.0;
            float fail = (0.9 * flash * glow(length(pos - q), 18.0) +
                          0.2 * down * lineCover(dv.x, 1.2)) * shown;
            colour += red * fail;
            alpha += fail;
        }
        float extra = 0.0;
        if (s == 4 && k == 1) {
            float drawing = S(0.5, 0.52, p) * (1.0 - S(0.6, 0.63, p));
            extra = 1.1 * drawing * glow(length(pos - curvePoint(outlet, q, arrival)), 7.0);
            float burst = clamp((p - 0.6) / 0.18, 0.0, 1.0);
            float left = 1.0 - burst;
            float radius = 8.0 + 34.0 * (1.0 - left * left * left);
            if (burst >= 0.0001 && burst <= 0.9999)
                extra += left * 0.8 * lineCover(abs(length(pos - q) - radius), 1.6) *
                         S(q.x + 2.0, q.x - 14.0, pos.x);
        }
        colour += white * rail + yellow * (traffic + extra);
        alpha += rail + traffic + extra;
    }

    if (s == 4 && !beyond(pos, outlet, u[20].xy + vec2(0.5, 0.0), 3.0)) {
        float d = curve(pos, outlet, u[20].xy + vec2(0.5, 0.0)).x;
        float rail = lineCover(d, 1.0) * (0.07 + 0.10 * shown) * (1.0 - S(0.5, 0.56, p));
        colour += white * rail;
        alpha += rail;
    }

    fragColor = vec4(min(colour, vec3(1.0)), clamp(alpha, 0.0, 1.0));
}
