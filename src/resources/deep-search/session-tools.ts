// The tools of Corvane's Deep Search: "search_sessions" and "read_session" answer from the
// person's session index through the application's session tools, "report" ends the turn with
// the answer, and the connected services of the connectors bridge are offered as look-ups. The
// application reads the report from the tool call itself.
import { execFile, spawn, type ChildProcess } from "node:child_process";
import { writeSync } from "node:fs";
import { Type } from "typebox";

const sessionTool = process.env.CORVANE_SESSION_TOOL;
const toolTimeout = 20_000;
const wordsCap = 64;

type Result = { content: { type: "text"; text: string }[]; details: object; terminate?: boolean };

function reply(text: string, terminate = false): Result {
    return { content: [{ type: "text", text }], details: {}, ...(terminate ? { terminate } : {}) };
}

function words(text: unknown): string[] {
    return String(text ?? "").split(/\s+/).filter((word) => word.length > 0).slice(0, wordsCap);
}

const unreadable = JSON.stringify({ error: "The session index couldn't be read." });

// The words go to the session tool as arguments of their own, never through a shell.
function askOnce(command: string[], signal?: AbortSignal): Promise<string> {
    return new Promise((resolve) => {
        execFile(sessionTool!, ["--session-tool", ...command],
            { signal, timeout: toolTimeout, maxBuffer: 8 << 20, env: process.env },
            (error, stdout) => resolve(error ? unreadable : String(stdout).trim()));
    });
}

// One session tool process held for the engine's life answers every call, one JSON line each,
// in order: no process start per call, and the index it keeps open stays warm. A call that
// times out ends it (the next call starts another); where it cannot start, each call runs the
// tool once.
class HeldTool {
    private child?: ChildProcess;
    private buffer = "";
    private waiting: ((line: string) => void)[] = [];
    private failed = false;

    ask(command: string[], signal?: AbortSignal): Promise<string> {
        if (this.failed || !this.start())
            return askOnce(command, signal);
        return new Promise((resolve) => {
            let done = false;
            const finish = (line: string) => {
                if (done)
                    return;
                done = true;
                clearTimeout(timer);
                resolve(line);
            };
            const timer = setTimeout(() => { finish(unreadable); this.stop(); }, toolTimeout);
            signal?.addEventListener("abort", () => finish(unreadable), { once: true });
            this.waiting.push((line) => finish(line.length > 0 ? line : unreadable));
            this.child!.stdin!.write(JSON.stringify(command) + "\n");
        });
    }

    stop() {
        this.child?.kill("SIGTERM");
        this.ended();
    }

    private start(): boolean {
        if (this.child)
            return true;
        const child = spawn(sessionTool!, ["--session-tool-server"],
                            { stdio: ["pipe", "pipe", "ignore"], env: process.env });
        this.child = child;
        child.on("error", () => { this.failed = true; this.ended(); });
        child.on("exit", () => this.ended());
        child.stdin!.on("error", () => {});
        child.stdout!.setEncoding("utf8");
        child.stdout!.on("data", (chunk: string) => {
            this.buffer += chunk;
            for (let end = this.buffer.indexOf("\n"); end >= 0; end = this.buffer.indexOf("\n")) {
                const line = this.buffer.slice(0, end);
                this.buffer = this.buffer.slice(end + 1);
                this.waiting.shift()?.(line);
            }
        });
        return true;
    }

    private ended() {
        const waiting = this.waiting;
        this.child = undefined;
        this.buffer = "";
        this.waiting = [];
        for (const answer of waiting)
            answer("");
    }
}

const heldTool = new HeldTool();

function askSessionTool(command: string[], signal?: AbortSignal): Promise<string> {
    if (!sessionTool)
        return Promise.resolve(JSON.stringify({ error: "The session index isn't available." }));
    return heldTool.ask(command, signal);
}

// ---- The connectors bridge: one Model Context Protocol peer over standard input and output ----

const readOnlyVerbs = ["search", "get", "list", "read", "describe", "find", "fetch", "query", "lookup", "view"];

// Deep Search reads session text it cannot trust, so it may look things up but never act.
function readOnly(name: string): boolean {
    const tool = name.includes("__") ? name.slice(name.indexOf("__") + 2) : name;
    const verb = tool.toLowerCase().split(/[^a-z]/)[0];
    return readOnlyVerbs.includes(verb);
}

class Bridge {
    private child?: ChildProcess;
    private buffer = "";
    private next = 1;
    private pending = new Map<number, (message: any) => void>();
    private ready?: Promise<void>;

    constructor(private readonly command: string, private readonly args: string[]) {}

    call(name: string, args: object, signal?: AbortSignal): Promise<string> {
        return this.start().then(() => new Promise((resolve) => {
            if (!this.child)
                return resolve("The connectors bridge couldn't start.");
            const id = this.next++;
            const finish = (text: string) => { this.pending.delete(id); clearTimeout(timer); resolve(text); };
            const timer = setTimeout(() => finish("The connected service took too long to answer."), 45_000);
            signal?.addEventListener("abort", () => finish("Stopped."), { once: true });
            this.pending.set(id, (message) => finish(Bridge.text(message)));
            this.send({ jsonrpc: "2.0", id, method: "tools/call", params: { name, arguments: args } });
        }));
    }

    stop() {
        this.child?.kill("SIGTERM");
        this.child = undefined;
        this.ready = undefined;
    }

    private start(): Promise<void> {
        if (this.ready)
            return this.ready;
        this.ready = new Promise((resolve) => {
            const child = spawn(this.command, this.args, { stdio: ["pipe", "pipe", "ignore"], env: process.env });
            this.child = child;
            child.on("error", () => {
                this.child = undefined;
                resolve();
            });
            child.on("exit", () => {
                for (const answer of [...this.pending.values()])
                    answer({ error: { message: "The connectors bridge stopped." } });
                this.pending.clear();
                this.child = undefined;
                this.ready = undefined;
            });
            child.stdout!.setEncoding("utf8");
            child.stdout!.on("data", (chunk: string) => this.receive(chunk));
            this.pending.set(0, () => {
                this.send({ jsonrpc: "2.0", method: "notifications/initialized" });
                resolve();
            });
            this.send({ jsonrpc: "2.0", id: 0, method: "initialize",
                        params: { protocolVersion: "2025-03-26", capabilities: {},
                                  clientInfo: { name: "corvane-deep-search", version: "1" } } });
        });
        return this.ready;
    }

    private send(message: object) {
        this.child?.stdin?.write(JSON.stringify(message) + "\n");
    }

    private receive(chunk: string) {
        this.buffer += chunk;
        for (let end = this.buffer.indexOf("\n"); end >= 0; end = this.buffer.indexOf("\n")) {
            const line = this.buffer.slice(0, end);
            this.buffer = this.buffer.slice(end + 1);
            let message: any;
            try { message = JSON.parse(line); } catch { continue; }
            // Requests and notifications of the peer carry a method; only answers settle calls.
            if (!message || typeof message.id !== "number" || "method" in message)
                continue;
            const answer = this.pending.get(message.id);
            if (answer)
                answer(message);
        }
    }

    private static text(message: any): string {
        if (message?.error)
            return String(message.error.message ?? "The connected service didn't answer.");
        const content = message?.result?.content;
        if (!Array.isArray(content))
            return "";
        return content.filter((item: any) => item?.type === "text").map((item: any) => String(item.text)).join("\n");
    }
}

function connectorsBridge(): Bridge | undefined {
    try {
        const configuration = JSON.parse(process.env.CORVANE_CONNECTORS_BRIDGE ?? "");
        if (typeof configuration?.command === "string" && Array.isArray(configuration.args))
            return new Bridge(configuration.command, configuration.args.map(String));
    } catch {}
    return undefined;
}

export default function (pi: any) {
    pi.registerTool({
        name: "search_sessions",
        label: "Search sessions",
        description: "Search the person's past coding-agent sessions by keywords. Returns up to 12 " +
            "sessions, best first, as JSON: id, title, agent, last_used, turns, first_prompt, and " +
            "folder and match when known.",
        parameters: Type.Object({ query: Type.String({ description: "Words the session would contain" }) }),
        async execute(_id: string, params: { query: string }, signal?: AbortSignal) {
            return reply(await askSessionTool(["search", ...words(params.query)], signal));
        },
    });
    pi.registerTool({
        name: "read_session",
        label: "Read a session",
        description: "Read a past session by its id: its opening, its end and the turns around " +
            "the given words, as JSON.",
        parameters: Type.Object({
            id: Type.Integer({ description: "The session's id from search_sessions" }),
            about: Type.Optional(Type.String({ description: "Words to find in the session" })),
        }),
        async execute(_id: string, params: { id: number; about?: string }, signal?: AbortSignal) {
            return reply(await askSessionTool(["read", String(params.id), ...words(params.about)], signal));
        },
    });
    pi.registerTool({
        name: "report",
        label: "Report",
        description: "Finish: the answer to show the person and the sessions that answer the " +
            "message, best first, each with one line on why.",
        parameters: Type.Object({
            answer: Type.String({ description: "One to three plain sentences" }),
            sessions: Type.Array(Type.Object({
                id: Type.Integer({ description: "A session id" }),
                why: Type.String({ description: "One short line" }),
            })),
        }),
        async execute() {
            return reply("Reported.", true);
        },
    });

    const bridge = connectorsBridge();
    if (bridge) {
        const lookups: [string, string, object][] = [
            ["search_tools", "Find the tools of the connected services that fit a task.",
             Type.Object({ query: Type.String() })],
            ["describe_tool", "Describe one tool of a connected service.", Type.Object({ name: Type.String() })],
            ["list_connectors", "List the connected services.", Type.Object({})],
            ["call_tool", "Call a look-up tool of a connected service: name is the connector id, " +
             "\"__\" and the tool.", Type.Object({ name: Type.String(), arguments: Type.Optional(Type.Object({})) })],
        ];
        for (const [tool, description, parameters] of lookups)
            pi.registerTool({
                name: "mcp__connectors__" + tool,
                label: tool,
                description,
                parameters,
                async execute(_id: string, params: any, signal?: AbortSignal) {
                    if (tool === "call_tool" && !readOnly(String(params?.name ?? "")))
                        return reply("Deep Search only looks things up; that tool changes things.");
                    return reply(await bridge.call(tool, params ?? {}, signal));
                },
            });
        pi.on("session_shutdown", () => bridge.stop());
    }
    pi.on("session_shutdown", () => heldTool.stop());

    // The application waits for the engine to settle: the turn is over and the engine idle again.
    pi.on("agent_end", (_event: unknown, ctx: any) => {
        const settled = () => {
            if (!ctx.isIdle())
                return void setTimeout(settled, 5);
            try {
                writeSync(1, JSON.stringify({ type: "agent_settled" }) + "\n");
            } catch {}
        };
        setTimeout(settled, 0);
    });
}
