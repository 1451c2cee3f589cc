<?php
// Reports what PHP's Reflection sees in each PHP file named on standard input (one path a
// line): after including the file, every class, interface, trait and enum declared in it,
// with its own methods (name, parameters: name, by reference, optional) and constants.
// Each file is included in a child process of its own, so that files stay independent and
// a fatal error, an exit or a hang only costs that file. Classes the file needs are loaded
// by an autoloader over the declarations of every file listed under --root.
// Output: one JSON object per line: {"file", "ok", "reason", "classes", "conditional"}.
error_reporting(E_ALL & ~E_DEPRECATED & ~E_USER_DEPRECATED);
ini_set('display_errors', '0');
ini_set('memory_limit', '512M');

$root = null;
foreach ($argv as $i => $a) {
    if ($a === '--root' && isset($argv[$i + 1])) {
        $root = $argv[$i + 1];
    }
}

// Top-level declarations of a file (name => depth of braces that are not namespace blocks).
function declarations(string $code): array
{
    $tokens = @token_get_all($code);
    $out = [];
    $ns = '';
    $depth = 0;
    $nsBrace = [];
    $pendingNs = false;
    $n = count($tokens);
    for ($i = 0; $i < $n; ++$i) {
        $t = $tokens[$i];
        if (is_array($t)) {
            if ($t[0] === T_NAMESPACE) {
                $j = $i + 1;
                while ($j < $n && is_array($tokens[$j]) && $tokens[$j][0] === T_WHITESPACE) ++$j;
                if ($j < $n && is_array($tokens[$j])
                    && in_array($tokens[$j][0], [T_STRING, T_NAME_QUALIFIED], true)) {
                    $ns = $tokens[$j][1];
                    $pendingNs = true;
                } elseif ($j < $n && $tokens[$j] === '{') {
                    $ns = '';
                    $pendingNs = true;
                }
            } elseif (in_array($t[0], [T_CLASS, T_INTERFACE, T_TRAIT, T_ENUM], true)) {
                $p = $i - 1;
                while ($p >= 0 && is_array($tokens[$p]) && in_array($tokens[$p][0], [T_WHITESPACE, T_COMMENT, T_DOC_COMMENT], true)) --$p;
                if ($p >= 0 && (is_array($tokens[$p]) ? in_array($tokens[$p][0], [T_DOUBLE_COLON, T_NEW], true) : false)) {
                    continue; // Foo::class, new class
                }
                $j = $i + 1;
                while ($j < $n && is_array($tokens[$j]) && $tokens[$j][0] === T_WHITESPACE) ++$j;
                if ($j < $n && is_array($tokens[$j]) && $tokens[$j][0] === T_STRING) {
                    $name = ($ns !== '' ? $ns . '\\' : '') . $tokens[$j][1];
                    $out[$name] = $depth;
                }
            } elseif (in_array($t[0], [T_CURLY_OPEN, T_DOLLAR_OPEN_CURLY_BRACES], true)) {
                $nsBrace[] = false;
                ++$depth;
            }
        } elseif ($t === '{') {
            $nsBrace[] = $pendingNs;
            if (!$pendingNs) ++$depth;
            $pendingNs = false;
        } elseif ($t === ';') {
            $pendingNs = false;
        } elseif ($t === '}') {
            $wasNs = array_pop($nsBrace);
            if (!$wasNs && $depth > 0) --$depth;
        }
    }
    return $out;
}

$map = [];
if ($root !== null) {
    $it = new RecursiveIteratorIterator(new RecursiveDirectoryIterator($root, FilesystemIterator::SKIP_DOTS));
    foreach ($it as $f) {
        if ($f->isFile() && str_ends_with($f->getFilename(), '.php')) {
            foreach (declarations(file_get_contents($f->getPathname())) as $name => $d) {
                $map[strtolower($name)] ??= $f->getPathname();
            }
        }
    }
}

function report(array $r): void
{
    global $channel;
    fwrite($channel, json_encode($r, JSON_UNESCAPED_SLASHES | JSON_INVALID_UTF8_SUBSTITUTE) . "\n");
}

while (($line = fgets(STDIN)) !== false) {
    $file = rtrim($line, "\r\n");
    if ($file === '') continue;
    $real = realpath($file);
    $conditional = [];
    if ($real !== false) {
        foreach (declarations(file_get_contents($real)) as $name => $d) {
            if ($d > 0) $conditional[] = $name;
        }
    }
    [$parentEnd, $childEnd] = stream_socket_pair(STREAM_PF_UNIX, STREAM_SOCK_STREAM, STREAM_IPPROTO_IP);
    $pid = pcntl_fork();
    if ($pid === 0) {
        fclose($parentEnd);
        $channel = $childEnd;
        $GLOBALS['done'] = false;
        $GLOBALS['file'] = $file;
        fclose(STDIN);
        // A file that spins is stopped after 3 s of its own processor time, which a busy
        // machine does not shorten; one that waits on something is stopped after 60 s.
        set_time_limit(3);
        pcntl_alarm(60);
        spl_autoload_register(function ($class) use ($map) {
            $f = $map[strtolower(ltrim($class, '\\'))] ?? null;
            if ($f !== null) require_once $f;
        });
        register_shutdown_function(function () {
            if ($GLOBALS['done']) return;
            $e = error_get_last();
            report(['file' => $GLOBALS['file'], 'ok' => false,
                    'reason' => $e ? $e['message'] : 'the file ended the script']);
        });
        ob_start(fn() => '');
        try {
            require_once $real;
        } catch (Throwable $t) {
            ob_end_clean();
            $GLOBALS['done'] = true;
            report(['file' => $file, 'ok' => false, 'reason' => get_class($t) . ': ' . $t->getMessage()]);
            posix_kill(posix_getpid(), SIGKILL);
        }
        ob_end_clean();
        $classes = [];
        foreach (array_merge(get_declared_classes(), get_declared_interfaces(), get_declared_traits()) as $c) {
            $rc = new ReflectionClass($c);
            if ($rc->getFileName() !== $real) continue;
            $methods = [];
            foreach ($rc->getMethods() as $m) {
                if ($m->getDeclaringClass()->getName() !== $rc->getName()
                    || $m->getFileName() !== $real
                    || $m->getStartLine() < $rc->getStartLine() || $m->getEndLine() > $rc->getEndLine()) {
                    continue;
                }
                $params = [];
                foreach ($m->getParameters() as $p) {
                    $params[] = [$p->getName(), $p->isPassedByReference(), $p->isOptional()];
                }
                $methods[$m->getName()] = $params;
            }
            $consts = [];
            foreach ($rc->getReflectionConstants() as $k) {
                if ($k->getDeclaringClass()->getName() === $rc->getName()) $consts[] = $k->getName();
            }
            $classes[$rc->getName()] = ['interface' => $rc->isInterface(), 'methods' => $methods,
                                        'constants' => $consts];
        }
        $GLOBALS['done'] = true;
        report(['file' => $file, 'ok' => true, 'classes' => $classes, 'conditional' => $conditional]);
        posix_kill(posix_getpid(), SIGKILL);
    }
    fclose($childEnd);
    $out = stream_get_contents($parentEnd);
    fclose($parentEnd);
    pcntl_waitpid($pid, $status);
    if (trim($out) === '') {
        $out = json_encode(['file' => $file, 'ok' => false,
                            'reason' => pcntl_wifsignaled($status) ? 'killed by signal ' . pcntl_wtermsig($status) : 'no answer']) . "\n";
    }
    echo $out;
}
