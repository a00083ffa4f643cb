// Serves a folder on 127.0.0.1 with Python's plain static file server, as a
// player's phone would fetch the page from any static host. The port is the
// one the server itself picked (port 0), read from its first line.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';

export async function StartStaticServer(root, { timeoutMs = 15000 } = {}) {
  if (!existsSync(root)) throw new Error(`nothing to serve: ${root} does not exist`);
  const child = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', root], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`static server gave no port within ${timeoutMs} ms:\n${output}`)),
      timeoutMs);
    const scan = (chunk) => {
      output += chunk;
      const m = /port (\d+)/.exec(output);
      if (m && Number(m[1]) > 0) {
        clearTimeout(timer);
        resolve(Number(m[1]));
      }
    };
    child.stdout.on('data', scan);
    child.stderr.on('data', scan);
    child.on('error', (e) => { clearTimeout(timer); reject(new Error(`cannot start python3: ${e.message}`)); });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`static server ended (${code}):\n${output}`)); });
  });
  // Its request log is noise unless something fails.
  child.stdout.removeAllListeners('data');
  child.stderr.removeAllListeners('data');
  child.stdout.resume();
  child.stderr.resume();
  return {
    url: `http://127.0.0.1:${port}/`,
    async Stop() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      const ended = new Promise((r) => child.once('exit', r));
      child.kill('SIGTERM');
      const t = setTimeout(() => child.kill('SIGKILL'), 3000);
      await ended;
      clearTimeout(t);
    },
  };
}
