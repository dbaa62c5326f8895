-- nfib, the same program as examples/nfib.cpp.
import System.Environment (getArgs)

nfib :: Int -> Int
nfib n = if n < 2 then 1 else nfib (n - 1) + nfib (n - 2) + 1

main :: IO ()
main = do
  args <- getArgs
  let n = case args of (a : _) -> read a; [] -> 40
  print (nfib n)
